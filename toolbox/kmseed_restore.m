function kmseed_restore(value)
% KMSEED_RESTORE  Gives SEQTRAIN_SEED back its earlier value, or unsets it when that was empty.
%
%   kmgrid and kmtrain seed seqtrain through the environment variable
%   SEQTRAIN_SEED and hand the caller's value back at the end with
%   restore = onCleanup(@() kmseed_restore(getenv('SEQTRAIN_SEED'))) taken
%   before they set it.
%
%   See also KMGRID, KMTRAIN, SEQTRAIN.

  if isempty(value)
    unsetenv('SEQTRAIN_SEED');
  else
    setenv('SEQTRAIN_SEED', value);
  end
end
