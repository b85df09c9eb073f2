function count = kmapprox_block(map)
% KMAPPROX_BLOCK  Examples whose approximate features take about 32 MB (internal helper).
%
%   count = kmapprox_block(map)
%
%   kmapprox_map makes large feature sets this many examples at a time, and
%   kmpredict_linear applies a model to this many at a time, so that neither
%   holds more features than that at once.  map comes from kmapprox_setup.

count = max(1, floor(2^22 / max(map.dimension, 1)));
end
