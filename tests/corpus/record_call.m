function record_call(fid, tag, f, nout)
% RECORD_CALL  Writes TAG, then the NOUT results of F() as their sizes and raw
% bytes and what the call printed; a failed call as its message.  The corpus
% recorders use it, so that two builds can be compared bit for bit.
  fprintf(fid, '%s\n', tag);
  r = cell(1, nout);
  try
    printed = evalc('[r{:}] = f();');
    for k = 1:nout
      fprintf(fid, '%d %d ', size(r{k}));
      fwrite(fid, r{k}, 'double');
      fprintf(fid, '\n');
    end
    fprintf(fid, '%s<end>\n', printed);
  catch err
    fprintf(fid, 'error: %s\n', err.message);
  end
end
