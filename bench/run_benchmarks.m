% Runs every benchmark of the toolbox against its peers and prints the figures.
benches = {'bench_kernels', 'bench_huge_pages', 'bench_svm', 'bench_dualtrain', 'bench_multiclass', 'bench_regression', ...
           'bench_hull_nnls', 'bench_svm_qp', 'bench_sparse', 'bench_linear', 'bench_kmread'};
for k = 1:numel(benches)
  if exist(benches{k}, 'file')
    printf('==== %s ====\n', benches{k});
    feval(benches{k});
    printf('\n');
  end
end
