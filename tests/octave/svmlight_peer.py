"""Loads one sparse text file with scikit-learn and prints what it read, for
test_kmread.m: argv FILE ZERO_BASED(auto|0|1) MULTILABEL(0|1) N_FEATURES(0 = none).
Prints the shape, the labels, the query ids and the nonzeros (row col value),
one-based rows for the examples and columns for the features."""
import sys

from sklearn.datasets import load_svmlight_file

path, zero, multi, nfeat = sys.argv[1], sys.argv[2], sys.argv[3] == "1", int(sys.argv[4])
zero_based = "auto" if zero == "auto" else zero == "1"
X, y, qid = load_svmlight_file(path, zero_based=zero_based, multilabel=multi, query_id=True,
                               n_features=nfeat or None)
X = X.tocoo()
print(X.shape[0], X.shape[1])
if multi:
    print(";".join(",".join(repr(float(v)) for v in labels) for labels in y))
else:
    print(" ".join(repr(float(v)) for v in y))
print(" ".join(str(int(v)) for v in qid))
for r, c, v in zip(X.row, X.col, X.data):
    print(r + 1, c + 1, repr(float(v)))
