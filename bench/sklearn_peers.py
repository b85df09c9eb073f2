"""Times scikit-learn on the benchmark's data, inside Python, best of 3 (unless told otherwise).

Usage: python3 sklearn_peers.py TASK FILE [ARGS...]
  svc FILE SIGMA C TOL [CACHE [RUNS]]
  svr FILE SIGMA C EPSILON TOL  SVR(rbf, cache 256).fit on (d, n, X, targets)
  oneclass FILE SIGMA NU TOL    OneClassSVM(rbf, cache 256).fit on (d, n, X)
                                SVC(rbf).fit on a data set (d, n, X, labels), CACHE MB of
                                kernel cache (default SVC's own), best of RUNS (default 3)
  rbf FILE SIGMA                rbf_kernel of one set (d, n, X)
  poly FILE DEGREE OFFSET       polynomial_kernel(gamma=1) of one set
  linear FILE                   linear_kernel of one set
  poly2 FILE DEGREE OFFSET      the same between two sets (d, nA, A, nB, B)
  linear2 FILE
  knn FILE K                    KNeighborsClassifier fit + predict (d, n, T, labels, m, Q)
Prints the seconds.
"""
import sys
import time

import numpy as np
from sklearn.metrics.pairwise import linear_kernel, polynomial_kernel, rbf_kernel
from sklearn.neighbors import KNeighborsClassifier
from sklearn.svm import SVC, SVR, OneClassSVM


def best_of(runs, f):
    best = float("inf")
    for _ in range(runs):
        t0 = time.perf_counter()
        f()
        best = min(best, time.perf_counter() - t0)
    return best


def main():
    task, path, args = sys.argv[1], sys.argv[2], [float(a) for a in sys.argv[3:]]
    v = np.fromfile(path, dtype=np.float64)
    d, n = int(v[0]), int(v[1])
    X = v[2:2 + d * n].reshape(n, d)  # one example per row
    rest = v[2 + d * n:]
    if task == "svc":
        sigma, C, tol = args[:3]
        cache = {"cache_size": args[3]} if len(args) > 3 else {}
        runs = int(args[4]) if len(args) > 4 else 3
        y = rest[:n]
        t = best_of(runs, lambda: SVC(C=C, kernel="rbf", gamma=1 / (2 * sigma**2), tol=tol, **cache).fit(X, y))
    elif task == "svr":
        sigma, C, epsilon, tol = args
        z = rest[:n]
        t = best_of(1, lambda: SVR(C=C, epsilon=epsilon, gamma=1 / (2 * sigma**2), tol=tol, cache_size=256).fit(X, z))
    elif task == "oneclass":
        sigma, nu, tol = args
        t = best_of(1, lambda: OneClassSVM(nu=nu, gamma=1 / (2 * sigma**2), tol=tol, cache_size=256).fit(X))
    elif task == "rbf":
        t = best_of(3, lambda: rbf_kernel(X, gamma=1 / (2 * args[0] ** 2)))
    elif task in ("poly", "poly2"):
        Y = X if task == "poly" else rest[1:].reshape(int(rest[0]), d)
        t = best_of(3, lambda: polynomial_kernel(X, Y, degree=args[0], gamma=1, coef0=args[1]))
    elif task in ("linear", "linear2"):
        Y = X if task == "linear" else rest[1:].reshape(int(rest[0]), d)
        t = best_of(3, lambda: linear_kernel(X, Y))
    elif task == "knn":
        labels, m = rest[:n], int(rest[n])
        Q = rest[n + 1:].reshape(m, d)
        t = best_of(3, lambda: KNeighborsClassifier(n_neighbors=int(args[0])).fit(X, labels).predict(Q))
    else:
        raise SystemExit("unknown task " + task)
    print("%.6f" % t)


main()
