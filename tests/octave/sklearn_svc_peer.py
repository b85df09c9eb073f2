"""Fits scikit-learn's SVC (rbf kernel) for test_labels_options.m.

Usage: python3 sklearn_svc_peer.py JOBS
JOBS is a text file of one fit per line:
  FILE WIDTH C TOL WEIGHTS SCALE
FILE holds float64 values: d, n, the n examples (d values each), the n class
numbers 0..m-1, then q and the q query points.  WIDTH is the rbf width sigma.
WEIGHTS is none, balanced or a comma list of one weight per class.  SCALE is
none, standard (StandardScaler) or scale (StandardScaler(with_mean=False)).
Prints two lines per fit: the decision values at the query points (two
classes; one-vs-one values, flattened by query, otherwise) and the predicted
class numbers.
"""
import sys

import numpy as np
from sklearn.pipeline import make_pipeline
from sklearn.preprocessing import StandardScaler
from sklearn.svm import SVC


def fit(path, width, c, tol, weights, scale):
    v = np.fromfile(path, dtype=np.float64)
    d, n = int(v[0]), int(v[1])
    X = v[2:2 + d * n].reshape(n, d)
    y = v[2 + d * n:2 + d * n + n].astype(int)
    v = v[2 + d * n + n:]
    Q = v[1:].reshape(int(v[0]), d)
    if weights == "none":
        cw = None
    elif weights == "balanced":
        cw = "balanced"
    else:
        cw = {k: float(w) for k, w in enumerate(weights.split(","))}
    svc = SVC(C=float(c), gamma=1 / (2 * float(width) ** 2), tol=float(tol), class_weight=cw,
              decision_function_shape="ovo")
    steps = [svc] if scale == "none" else [StandardScaler(with_mean=scale == "standard"), svc]
    model = make_pipeline(*steps).fit(X, y)
    for row in (np.ravel(model.decision_function(Q)), model.predict(Q)):
        print(" ".join("%.17g" % x for x in row))


def main():
    with open(sys.argv[1]) as jobs:
        for line in jobs:
            fit(*line.split())


main()
