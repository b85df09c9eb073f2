function kmseed_restore(value)
% KMSEED_RESTORE  Gives SEQTRAIN_SEED back its earlier value, or unsets it when that was empty.
%
%   kmgrid and kmtrain seed seqtrain through the environment variable
%   SEQTRAIN_SEED and hand the caller's value back at the end with
%   restore = onCleanup(@() kmseed_restore(getenv('SEQTRAIN_SEED'))) taken
%   before they set it.
%
%   Internal helper of KMGRID and KMTRAIN; not meant to be called directly.
%
%   See also KMGRID, KMTRAIN, SEQTRAIN.

  if ~isempty(value)
    setenv('SEQTRAIN_SEED', value);
  elseif exist('unsetenv')
    unsetenv('SEQTRAIN_SEED');
  else
    setenv('SEQTRAIN_SEED', '');   % older MATLAB: an empty value reads as unset
  end
end
