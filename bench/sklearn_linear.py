"""The linear peers of bench_linear.m.

Usage: python3 sklearn_linear.py write FILE OUT      writes FILE's data as a libsvm-format file OUT
       python3 sklearn_linear.py fit FILE LOSS C TOL prints fit seconds, iterations, test accuracy
       python3 sklearn_linear.py nystroem FILE SIGMA M C TOL   the same for Nystroem + LinearSVC
FILE holds float64 values: for the training and then the test set, d, n,
nnz, the n + 1 column starts, the nnz rows (0-based) and values, the n labels
(+1/-1).  LOSS is l1svm, l2svm or logistic (the bias a regularized feature 1).
"""
import sys
import time

import numpy as np
import scipy.sparse as sp


def read(v, at):
    d, n, nnz = (int(x) for x in v[at:at + 3])
    at += 3
    starts = v[at:at + n + 1].astype(np.int64); at += n + 1
    rows = v[at:at + nnz].astype(np.int64); at += nnz
    vals = v[at:at + nnz]; at += nnz
    y = v[at:at + n]; at += n
    return sp.csr_matrix((vals, rows, starts), shape=(n, d)), y, at


v = np.fromfile(sys.argv[2], dtype=np.float64)
X, y, at = read(v, 0)
if sys.argv[1] == "write":
    from sklearn.datasets import dump_svmlight_file
    dump_svmlight_file(X, y, sys.argv[3], zero_based=False)
    sys.exit(0)
Xt, yt, _ = read(v, at)
if sys.argv[1] == "nystroem":
    from sklearn.kernel_approximation import Nystroem
    from sklearn.svm import LinearSVC
    sigma, m, C, tol = float(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6])
    X, Xt = X.toarray(), Xt.toarray()
    t = time.perf_counter()
    mapper = Nystroem(gamma=1 / (2 * sigma**2), n_components=m, random_state=1).fit(X)
    model = LinearSVC(C=C, tol=tol, dual=True, max_iter=1000).fit(mapper.transform(X), y)
    t = time.perf_counter() - t
    acc = np.mean(model.predict(mapper.transform(Xt)) == yt)
    print(t, int(np.max(model.n_iter_)), acc)
    sys.exit(0)
loss, C, tol = sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
if loss == "logistic":
    from sklearn.linear_model import LogisticRegression
    model = LogisticRegression(solver="liblinear", C=C, tol=tol, intercept_scaling=1)
else:
    from sklearn.svm import LinearSVC
    model = LinearSVC(loss="hinge" if loss == "l1svm" else "squared_hinge", dual=True, C=C, tol=tol)
t = time.perf_counter()
model.fit(X, y)
t = time.perf_counter() - t
print(t, int(np.max(model.n_iter_)), np.mean(model.predict(Xt) == yt))
