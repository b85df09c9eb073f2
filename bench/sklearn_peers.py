"""Times scikit-learn on the benchmark's data, inside Python, best of 3 (unless told otherwise).

Usage: python3 sklearn_peers.py [--out OUT] TASK FILE [ARGS...]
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
Tasks on sparse sets (one set: d, n, nnz, the n + 1 column starts, the nnz rows
(both from 0), the nnz values, of the d x n matrix with examples as columns; it
becomes an n x d CSR matrix, examples as rows, before the clock starts):
  slinear FILE                  linear_kernel of one sparse set
  srbf FILE SIGMA               rbf_kernel of one sparse set
  ssvc FILE KER SIGMA C TOL CACHE
                                SVC.fit on a sparse set and its labels, KER 0 linear,
                                2 rbf (width SIGMA), CACHE MB
  sknn FILE K                   KNeighborsClassifier(algorithm='brute') fit + predict
                                (sparse T, labels, sparse Q)
  sdist FILE                    euclidean_distances(Q, T) alone, on the file of sknn
The sparse tasks stop repeating after a run of more than 5 s.
Prints the seconds.  With --out OUT before TASK the result of the last run goes to
OUT as doubles: the kernel matrix row by row, the predicted labels, or for
svc the support vectors' indices (from 0) followed by their |dual coefficients|.
"""
import sys
import time

import numpy as np
import scipy.sparse
from sklearn.metrics.pairwise import euclidean_distances, linear_kernel, polynomial_kernel, rbf_kernel
from sklearn.neighbors import KNeighborsClassifier
from sklearn.svm import SVC, SVR, OneClassSVM


def best_of(runs, f, enough=float("inf")):
    """The best time of RUNS calls of f, stopping after a call that took more than ENOUGH seconds."""
    best = float("inf")
    for _ in range(runs):
        t0 = time.perf_counter()
        f()
        best = min(best, time.perf_counter() - t0)
        if best > enough:
            break
    return best


def sparse_set(v, at):
    """The sparse set stored from v[at] on as an n x d CSR matrix, and where the next value lies."""
    d, n, nnz = int(v[at]), int(v[at + 1]), int(v[at + 2])
    at += 3
    starts = v[at:at + n + 1].astype(np.int64)
    at += n + 1
    rows = v[at:at + nnz].astype(np.int64)
    at += nnz
    values = v[at:at + nnz]
    at += nnz
    return scipy.sparse.csc_matrix((values, rows, starts), shape=(d, n)).T.tocsr(), at


def sparse_task(task, v, args):
    X, at = sparse_set(v, 0)
    n = X.shape[0]
    out = []

    def keep(f):
        def run():
            out[:] = [f()]
        return run

    if task == "slinear":
        t = best_of(3, keep(lambda: linear_kernel(X)), 5)
    elif task == "srbf":
        t = best_of(3, keep(lambda: rbf_kernel(X, gamma=1 / (2 * args[0] ** 2))), 5)
    elif task == "ssvc":
        ker, sigma, C, tol, cache = args[:5]
        y = v[at:at + n]
        kernel = {0: "linear", 2: "rbf"}[int(ker)]
        gamma = 1 / (2 * sigma**2) if kernel == "rbf" else "scale"  # the linear kernel has none

        def fit():
            m = SVC(C=C, kernel=kernel, gamma=gamma, tol=tol, cache_size=cache).fit(X, y)
            coef = m.dual_coef_.toarray() if scipy.sparse.issparse(m.dual_coef_) else m.dual_coef_
            return np.concatenate([m.support_.astype(np.float64), np.abs(coef.ravel())])

        t = best_of(3, keep(fit), 5)
    elif task == "sknn":
        labels = v[at:at + n]
        Q, _ = sparse_set(v, at + n)
        k = int(args[0])
        t = best_of(3, keep(lambda: KNeighborsClassifier(n_neighbors=k, algorithm="brute").fit(X, labels).predict(Q)), 5)
    elif task == "sdist":
        Q, _ = sparse_set(v, at + n)
        t = best_of(3, lambda: euclidean_distances(Q, X), 5)  # the matrix is not written
    else:
        raise SystemExit("unknown task " + task)
    return t, out[0] if out else np.zeros(0)


def main():
    argv = sys.argv[1:]
    out_path = None
    if argv[0] == "--out":
        out_path, argv = argv[1], argv[2:]
    task, path, args = argv[0], argv[1], [float(a) for a in argv[2:]]
    v = np.fromfile(path, dtype=np.float64)
    if task in ("slinear", "srbf", "ssvc", "sknn", "sdist"):
        t, result = sparse_task(task, v, args)
        if out_path is not None:
            np.ascontiguousarray(result, dtype=np.float64).tofile(out_path)
        print("%.6f" % t)
        return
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
