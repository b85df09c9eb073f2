function record_call(fid, tag, f, nout)
% RECORD_CALL  Writes TAG, then the NOUT results of F() as their sizes and raw
% bytes and what the call printed; a failed call as its message.  The corpus
% recorders use it, so that two builds can be compared bit for bit.
% With the environment variable CORPUS_DUMP naming a file, the call (plug-in,
% arguments, SEQTRAIN_SEED) and its outcome are also appended to that file in
% the binary form replay_calls reads (see dump-calls), unless its arrays take
% more than 512 KB: the replay runs under emulators.
  fprintf(fid, '%s\n', tag);
  r = cell(1, nout);
  message = '';
  printed = '';
  try
    printed = evalc('[r{:}] = f();');
    for k = 1:nout
      fprintf(fid, '%d %d ', size(r{k}));
      fwrite(fid, r{k}, 'double');
      fprintf(fid, '\n');
    end
    fprintf(fid, '%s<end>\n', printed);
  catch err
    message = err.message;
    fprintf(fid, 'error: %s\n', message);
  end
  if ~isempty(getenv('CORPUS_DUMP'))
    dump_call(getenv('CORPUS_DUMP'), tag, f, nout, r, message, printed);
  end
end

% The call F is @() PLUGIN(ARGUMENTS); its arguments are evaluated again in the
% variables it captured.
function dump_call(file, tag, f, nout, r, message, printed)
  parts = regexp(func2str(f), '^@\(\)\s*(\w+)\s*\((.*)\)$', 'tokens', 'once');
  args = call_arguments(parts{2}, functions(f).workspace{1});
  if bytes_of(args) + bytes_of(r) > 512 * 1024
    return;
  end
  out = fopen(file, 'a');
  put_text(out, tag);
  put_text(out, parts{1});
  put_text(out, getenv('SEQTRAIN_SEED'));
  fwrite(out, [nout numel(args)], 'uint32');
  for k = 1:numel(args)
    put_array(out, args{k});
  end
  fwrite(out, isempty(message), 'uint8');
  if isempty(message)
    for k = 1:nout
      put_array(out, r{k});
    end
    put_text(out, printed);
  else
    put_text(out, message);
  end
  fclose(out);
end

function args = call_arguments(text_of_arguments__, captured__)
  names__ = fieldnames(captured__);
  for k__ = 1:numel(names__)
    eval([names__{k__} ' = captured__.' names__{k__} ';']);
  end
  args = eval(['as_list(' text_of_arguments__ ')']);
end

function b = bytes_of(arrays)
  b = 0;
  for k = 1:numel(arrays)
    a = arrays{k};
    w = whos('a');
    b = b + w.bytes;
  end
end

function c = as_list(varargin)
  c = varargin;
end

function put_text(out, s)
  fwrite(out, numel(s), 'uint32');
  fwrite(out, s, 'char');
end

% Class name, rows, columns and the elements in their own type.
function put_array(out, a)
  put_text(out, class(a));
  fwrite(out, size(a), 'uint64');
  if ischar(a) || islogical(a)
    fwrite(out, a, 'uint8');
  else
    fwrite(out, a, class(a));
  end
end
