function file = kmdemo_picture(d, name, draw, pixels)
% KMDEMO_PICTURE  Draws one picture of the demo and writes it as a PNG file.
%
%   file = kmdemo_picture(D, NAME, DRAW) calls DRAW() on a new figure.  When
%   D.outdir is set, the figure stays invisible and is written to
%   D.outdir/NAME.png (800 x 600 pixels), whose path is returned; otherwise it
%   is shown on the screen if there is one (FILE is '') and not drawn at all
%   without one.  kmdemo_picture(D, NAME, DRAW, [WIDTH HEIGHT]) sets the size
%   in pixels.  D is the struct KMDEMO builds.

  file = '';
  to_file = ~isempty(d.outdir);
  in_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  if in_octave
    screen = have_window_system();
  else
    screen = usejava('awt');   % false under -nodisplay
  end
  if ~to_file && ~screen
    return;
  end
  if nargin < 4
    pixels = [800 600];
  end
  % Without a display Octave draws through gnuplot, which it flags on every
  % figure; PNG output never needs Ghostscript.
  quiet = [warning('off', 'Octave:gnuplot-graphics'), warning('off', 'print:nogs')];
  restore = onCleanup(@() warning(quiet));
  visible = 'on';
  if to_file
    visible = 'off';
  end
  fig = figure('visible', visible, 'position', [100 100 pixels]);
  draw();
  if to_file
    file = fullfile(d.outdir, [name '.png']);
    % At 72 dots per inch the fonts keep their point size in pixels.
    set(fig, 'paperunits', 'inches', 'paperposition', [0 0 pixels / 72]);
    if in_octave && strcmp(get(fig, '__graphics_toolkit__'), 'gnuplot')
      print(fig, '-dpngcairo', '-r72', file);
    else
      print(fig, '-dpng', '-r72', file);
    end
    close(fig);
  end
end
