"""Fits scikit-learn's SVR or OneClassSVM for test_regression.m.

Usage: python3 sklearn_svm_peer.py JOBS
JOBS is a text file of one fit per line, either of
  svr FILE KERNEL A B C EPSILON TOL
  oneclass FILE KERNEL A B NU TOL
FILE holds float64 values: d, n, the n examples (d values each), for svr the
n targets, then m and the m query points.  KERNEL is rbf (A the width sigma),
poly (A the degree, B the offset, gain 1) or linear.  Prints three lines per
fit: the n dual coefficients (0 off the support vectors), the intercept, and
the decision values at the query points.  One process for all fits: the
import takes longer than the fits.
"""
import sys

import numpy as np
from sklearn.svm import SVR, OneClassSVM


def fit(task, path, kernel, a, b, *rest):
    v = np.fromfile(path, dtype=np.float64)
    d, n = int(v[0]), int(v[1])
    X = v[2:2 + d * n].reshape(n, d)
    v = v[2 + d * n:]
    if task == "svr":
        z, v = v[:n], v[n:]
    Q = v[1:].reshape(int(v[0]), d)
    kw = {"kernel": kernel, "tol": rest[-1]}
    if kernel == "rbf":
        kw["gamma"] = 1 / (2 * a**2)
    elif kernel == "poly":
        kw.update(gamma=1.0, degree=int(a), coef0=b)
    if task == "svr":
        model = SVR(C=rest[0], epsilon=rest[1], **kw).fit(X, z)
        values = model.predict(Q)
    else:
        model = OneClassSVM(nu=rest[0], **kw).fit(X)
        values = model.decision_function(Q)
    coef = np.zeros(n)
    coef[model.support_] = model.dual_coef_.ravel()
    for row in (coef, np.atleast_1d(model.intercept_), values):
        print(" ".join("%.17g" % x for x in row))


def main():
    with open(sys.argv[1]) as jobs:
        for line in jobs:
            task, path, kernel, *numbers = line.split()
            fit(task, path, kernel, *[float(x) for x in numbers])


main()
