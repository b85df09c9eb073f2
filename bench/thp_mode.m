function mode = thp_mode()
% THP_MODE  The kernel's transparent huge page mode: 'always', 'madvise', 'never' or 'unknown'.
  mode = 'unknown';
  file = '/sys/kernel/mm/transparent_hugepage/enabled';
  if exist(file, 'file')
    found = regexp(fileread(file), '\[(\w+)\]', 'tokens', 'once');
    if !isempty(found)
      mode = found{1};
    end
  end
end
