function build_toolbox(outdir)
% BUILD_TOOLBOX  Compiles every plug-in of the toolbox with the host's own mex.
%
%   build_toolbox
%   build_toolbox(OUTDIR)
%
%   Compiles the plug-ins listed in plugins.list (beside this file) into the
%   folder of this file, next to their help files, or into OUTDIR.  The shared
%   modules (host binding, kernel library, QP frame) are compiled once and
%   linked into every plug-in that uses them.  Works in GNU Octave (mkoctfile)
%   and in MATLAB (mex with a C++ compiler).
%
%   Example:
%     cd toolbox; build_toolbox; addpath(pwd); help kernel

  here = fileparts(mfilename('fullpath'));
  root = fileparts(here);
  if nargin < 1
    outdir = here;
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  [modules, plugins] = read_table(fullfile(here, 'plugins.list'));

  in_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  includes = {['-I' fullfile(root, 'kernels')], ['-I' fullfile(root, 'optimization')], ...
              ['-I' fullfile(root, 'svm')], ['-I' fullfile(root, 'host')]};
  % Documented formulas are evaluated as written: no fused multiply-add.  One
  % call spreads its work over the cores with OpenMP where the compiler has it.
  [flags, link_flags] = compiler_flags();
  if in_octave
    old_flags = getenv('CXXFLAGS');
    setenv('CXXFLAGS', [flags ' -fPIC ' old_flags]);   % flags of the caller come last
    cleanup = onCleanup(@() setenv('CXXFLAGS', old_flags));
    compile_flags = {};
  else
    compile_flags = {['CXXFLAGS=$CXXFLAGS ' flags]};
  end
  if ispc
    object_ext = '.obj';
  else
    object_ext = '.o';
  end

  objdir = tempname();
  mkdir(objdir);
  remove_objects = onCleanup(@() remove_folder(objdir));
  objects = struct();
  for k = 1:size(modules, 1)
    files = {};
    for s = 1:numel(modules{k, 2})
      source = fullfile(root, modules{k, 2}{s});
      [~, stem] = fileparts(source);
      object = fullfile(objdir, [stem object_ext]);
      if in_octave
        mex(includes{:}, '-c', source, '-o', object);
      else
        mex(includes{:}, compile_flags{:}, '-c', '-outdir', objdir, source);
      end
      files{end + 1} = object; %#ok<AGROW>
    end
    objects.(modules{k, 1}) = files;
  end

  for k = 1:size(plugins, 1)
    name = plugins{k, 1};
    sources = [plugins{k, 4}, {['host/mexversion_' plugins{k, 2} '.cpp']}];
    sources = cellfun(@(s) fullfile(root, s), sources, 'UniformOutput', false);
    linked = {};
    for m = 1:numel(plugins{k, 3})
      linked = [linked, objects.(plugins{k, 3}{m})]; %#ok<AGROW>
    end
    if in_octave
      mex(includes{:}, '-o', fullfile(outdir, [name '.mex']), sources{:}, linked{:});
    else
      % libut answers whether Ctrl-C is pending.
      mex(includes{:}, compile_flags{:}, ['LDFLAGS=$LDFLAGS ' link_flags], '-outdir', outdir, '-output', name, ...
          sources{:}, linked{:}, '-lut');
    end
    fprintf('built %s\n', name);
  end
end

function [modules, plugins] = read_table(file)
% The module lines as {name, sources} rows and the plug-in lines as
% {name, release, modules, sources} rows.
  text = fileread(file);
  lines = regexp(text, '[^\r\n]+', 'match');
  modules = cell(0, 2);
  plugins = cell(0, 4);
  for k = 1:numel(lines)
    fields = regexp(lines{k}, '\S+', 'match');
    if isempty(fields)
      continue;
    end
    if strcmp(fields{1}, 'module')
      modules(end + 1, :) = {fields{2}, fields(3:end)}; %#ok<AGROW>
    elseif strcmp(fields{1}, 'plugin')
      used = regexp(fields{4}, '[^,]+', 'match');
      used = used(~strcmp(used, '-'));
      plugins(end + 1, :) = {fields{2}, fields{3}, used, fields(5:end)}; %#ok<AGROW>
    end
  end
end

function remove_folder(folder)
  % The objects, then the folder: rmdir without 's' asks no question in any host.
  delete(fullfile(folder, '*'));
  rmdir(folder);
end

function [flags, link_flags] = compiler_flags()
% The flags for the compiler the host's mex is set up with: GCC, MinGW-w64 and
% Clang take the same ones; Apple's clang has no OpenMP, and the plug-ins then
% run on one thread with the same results.  Microsoft's compiler is refused.
  if exist('OCTAVE_VERSION', 'builtin')
    [compiler, status] = mkoctfile('-p', 'CXX');
    if status ~= 0
      compiler = '';
    end
  else
    config = mex.getCompilerConfigurations('C++', 'Selected');
    if isempty(config)
      error('build_toolbox:compiler', 'No C++ compiler is set up for mex: run mex -setup C++.');
    end
    compiler = [config(1).Name ' ' config(1).ShortName];
  end
  if ~isempty(regexpi(compiler, 'microsoft|msvc|visual c|^cl(\.exe)?\s'))
    error('build_toolbox:compiler', ['The toolbox builds with GCC, Clang or MinGW-w64, not with ' ...
          'Microsoft Visual C++: select MinGW-w64 with mex -setup C++.']);
  end
  flags = '-std=c++17 -O2 -ffp-contract=off';
  link_flags = '';
  if ~(ismac && ~isempty(regexpi(compiler, 'clang|xcode')))
    flags = [flags ' -fopenmp'];
    link_flags = '-fopenmp';
  end
end
