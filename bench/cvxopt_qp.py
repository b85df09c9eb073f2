#!/usr/bin/python3
"""Solves min 0.5 x'Px + q'x s.t. lb <= x <= ub [and a'x = b] with cvxopt.

Usage: /usr/bin/python3 cvxopt_qp.py FILE
FILE holds float64 values: n, has_equality, P (n x n, column-major), q, lb, ub,
and, when has_equality is 1, a (n values) and b; when it is m > 1, m
equality rows a (m x n, column-major) and m values b.  Prints one line:
  obj=<objective> secs=<solver seconds> iters=<iterations> status=<status>
"""
import sys
import time

import numpy as np
from cvxopt import matrix, solvers, spmatrix


def main():
    v = np.fromfile(sys.argv[1], dtype=np.float64)
    n, has_eq = int(v[0]), int(v[1])
    p = 2
    P = v[p:p + n * n].reshape((n, n), order="F"); p += n * n
    q = v[p:p + n]; p += n
    lb = v[p:p + n]; p += n
    ub = v[p:p + n]; p += n
    # Box constraints as a sparse [I; -I]: a dense one would dominate the cost.
    G = spmatrix([1.0] * n + [-1.0] * n, list(range(2 * n)), list(range(n)) * 2)
    h = np.concatenate([ub, -lb])
    args = [matrix(P), matrix(q), G, matrix(h)]
    if has_eq:
        # has_equality = m > 1: m rows a (m x n, column-major) and m values b.
        m = has_eq
        a = v[p:p + m * n].reshape((m, n), order="F"); p += m * n
        args += [matrix(a), matrix(v[p:p + m])]
    solvers.options["show_progress"] = False
    t0 = time.perf_counter()
    sol = solvers.qp(*args)
    secs = time.perf_counter() - t0
    x = np.array(sol["x"]).ravel()
    obj = 0.5 * x @ P @ x + q @ x
    print("obj=%.12g secs=%.6f iters=%d status=%s" % (obj, secs, sol["iterations"], sol["status"]))


if __name__ == "__main__":
    main()
