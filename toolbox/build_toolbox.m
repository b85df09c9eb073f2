function build_toolbox(outdir)
% BUILD_TOOLBOX  Compile every plug-in of the toolbox with the host's own mex.
%
%   build_toolbox compiles the plug-ins into the folder of this file, next to
%   their help files.  build_toolbox(OUTDIR) writes them to OUTDIR instead.
%   Works in GNU Octave (mkoctfile) and in MATLAB (mex with a C++ compiler).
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

  % name, host release of mexVersion, sources (relative to the project root)
  plugins = {
    'kernel',    'r14', {'kernels/kernel.cpp', 'kernels/kernel_fun.cpp', 'kernels/kernel_batch.cpp', 'kernels/exp_lanes.cpp'}
    'featmap',   'r14', {'kernels/featmap.cpp', 'kernels/kernel_fun.cpp', 'kernels/kernel_batch.cpp', 'kernels/exp_lanes.cpp'}
    'selfsim',   'r14', {'kernels/selfsim.cpp', 'kernels/kernel_fun.cpp', 'kernels/kernel_batch.cpp', 'kernels/exp_lanes.cpp'}
    'seqtrain',  'r14', {'svm/seqtrain.cpp', 'svm/smo.cpp', 'svm/kernel_rows.cpp', 'kernels/kernel_fun.cpp', 'kernels/kernel_batch.cpp', 'kernels/exp_lanes.cpp'}
    'lintrain',  'r14', {'svm/lintrain.cpp'}
    'neighvote', 'r14', {'misc/neighvote.cpp'}
    'hullgap',   'r14', {'optimization/hullgap.cpp', 'optimization/gnpp.cpp', 'optimization/qp_frame.cpp'}
    'posfit',    'r14', {'optimization/posfit.cpp', 'optimization/gnnls.cpp', 'optimization/qp_frame.cpp'}
    'boxqp',     'r13', {'optimization/boxqp.cpp', 'optimization/qpbsvm.cpp', 'optimization/qp_frame.cpp'}
    'simplexqp', 'r13', {'optimization/simplexqp.cpp', 'optimization/qpssvm.cpp', 'optimization/qp_frame.cpp'}
    'pairstep',  'r13', {'optimization/pairstep.cpp', 'optimization/gsmo.cpp', 'optimization/qp_frame.cpp'}
  };

  in_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  includes = {['-I' fullfile(root, 'kernels')], ['-I' fullfile(root, 'optimization')], ...
              ['-I' fullfile(root, 'host')]};
  % Documented formulas are evaluated as written: no fused multiply-add.  One
  % call spreads its work over the cores with OpenMP.
  flags = '-std=c++17 -O2 -ffp-contract=off -fopenmp';
  if in_octave
    old_flags = getenv('CXXFLAGS');
    setenv('CXXFLAGS', [flags ' -fPIC ' old_flags]);   % flags of the caller come last
    cleanup = onCleanup(@() setenv('CXXFLAGS', old_flags));
  end

  for k = 1:size(plugins, 1)
    name = plugins{k, 1};
    sources = [plugins{k, 3}, {'host/args.cpp', 'host/machine.cpp', 'host/interrupt.cpp', ['host/mexversion_' plugins{k, 2} '.cpp']}];
    sources = cellfun(@(s) fullfile(root, s), sources, 'UniformOutput', false);
    if in_octave
      mex(includes{:}, '-o', fullfile(outdir, [name '.mex']), sources{:});
    else
      % libut answers whether Ctrl-C is pending.
      mex(includes{:}, ['CXXFLAGS=$CXXFLAGS ' flags], 'LDFLAGS=$LDFLAGS -fopenmp', '-outdir', outdir, '-output', name, sources{:}, '-lut');
    end
    fprintf('built %s\n', name);
  end
end
