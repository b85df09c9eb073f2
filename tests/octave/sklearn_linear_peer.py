"""Fits scikit-learn's LinearSVC or LogisticRegression (liblinear solver) for
test_widetrain.m.

Usage: python3 sklearn_linear_peer.py FILE LOSS C TOL
FILE holds float64 values: d, n, the n examples (d values each) and their n
labels (+1 or -1).  LOSS is l1svm, l2svm or logistic; the intercept is fitted
as the weight of a constant feature 1, regularized.  Prints the d weights and
then the intercept, one per line.
"""
import sys

import numpy as np
from sklearn.linear_model import LogisticRegression
from sklearn.svm import LinearSVC

path, loss, C, tol = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
v = np.fromfile(path, dtype=np.float64)
d, n = int(v[0]), int(v[1])
X = v[2:2 + d * n].reshape(n, d)
y = v[2 + d * n:2 + d * n + n]
if loss == "logistic":
    model = LogisticRegression(solver="liblinear", C=C, tol=tol, intercept_scaling=1, max_iter=10000)
else:
    model = LinearSVC(loss="hinge" if loss == "l1svm" else "squared_hinge", dual=True, C=C, tol=tol,
                      intercept_scaling=1, max_iter=100000)
model.fit(X, y)
for value in np.append(model.coef_.ravel(), model.intercept_):
    print(repr(float(value)))
