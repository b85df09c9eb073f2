"""Seconds scikit-learn's load_svmlight_file takes for one file (the best of
argv[2] runs, the load alone): argv FILE RUNS."""
import sys
import time

from sklearn.datasets import load_svmlight_file

best = float("inf")
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    X, y = load_svmlight_file(sys.argv[1])
    best = min(best, time.perf_counter() - start)
print(best, X.nnz)
