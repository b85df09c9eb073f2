#!/usr/bin/env python3
"""Writes the seed corpora of the plug-in fuzzers: valid calls of every plug-in,
encoded in the decoder's input layout (see decoder.cpp).  Run it again after a
change of that layout:  python3 tests/fuzz/make_seeds.py"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
N, D = 4, 2  # the sizes the shapes refer to
SIZES = (N - 1) + 8 * (D - 1)
TABLE = {1e-3: 8, 1e-9: 10, math.inf: 13, 0.5: 4, 0.1: 37, 100: 38, 0.25: 46}
SHAPES = {'0x0': 0, '1x1': 1, '1xn': 2, 'nx1': 3, 'nxn': 4, 'dxn': 5, '1x2': 6, 'dx1': 11}
WORDS = ['linear', 'poly', 'rbf', 'sigmoid', 'mdm', 'imdm', 'sca', 'scas', 'scamv', '', 'RBF', 'rbf ', 'x',
         'abcdefghijklmnopqrs', 'scamvscamvscamvscamvscamv', 'l1svm', 'l2svm', 'logistic', 'nystrom',
         'fourier']


def value(x):
    if x in TABLE:
        return TABLE[x]
    assert x == int(x) and -64 <= x <= 63, x
    return int(x) + 112


def real(shape, values=(), cls=0):
    """A double (or other class) argument, a value per element."""
    return [cls, SHAPES[shape]] + [value(v) for v in values]


def const(shape, v, cls=0):
    return [cls, SHAPES[shape] | 0x80, value(v)]


def labels(shape, cls=0):
    return [cls, SHAPES[shape] | 0xC0]


def word(w):
    return [13, WORDS.index(w)]


def raw(text):
    """A char argument of up to 31 raw characters."""
    assert len(text) < 32
    return [13, 0xE0 + len(text)] + list(text.encode())


def uint8_text(text):
    """A 1 x k uint8 argument (k < 16) of characters with codes below 64."""
    assert len(text) < 16
    return [8, 10, 1 + 16 * len(text)] + [value(ord(c)) for c in text]


def call(nlhs, *args):
    out = [len(args), nlhs, 0, SIZES]
    for a in args:
        out += a
    return bytes(out)


X = real('dxn', [1, 2, -1, 0, 3, -2, 0.5, 1])
H = real('nxn', [4, 1, 0, 1, 1, 3, 1, 0, 0, 1, 5, 2, 1, 0, 2, 4])
f = real('1xn', [-1, -2, 1, -1])
zeros = const('nx1', 0)
s = lambda v: real('1x1', [v])

SEEDS = {
    'kernel': [call(1, X, word('rbf'), s(1)), call(1, X, real('dxn', [0, 1, 1, 0, 2, 2, -1, 3]), word('poly'),
                                                    real('1x2', [2, 1])),
               call(1, X, word('linear'), real('0x0')), call(1, X, X, word('sigmoid'), real('1x2', [1, 0]))],
    'featmap': [call(1, X, real('nx1', [1, -1, 0.5, 0]), s(0.5), X, word('linear'), s(0)),
                call(1, X, const('nxn', 1), const('nx1', 0), X, word('poly'), real('1x2', [2, 1])),
                call(1, X, real('nx1', [1, -1, 0.5, 0]), s(0), X, word('rbf'), s(1)),
                call(1, X, real('nx1', [1, -1, 0.5, 0]), s(0), X, word('sigmoid'), real('1x2', [1, 0]))],
    'rbfmap': [call(1, X, word('nystrom'), X, s(1), real('nxn', [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1])),
               call(1, X, word('fourier'), X, real('1xn', [0, 1, 2, 3])),
               call(1, X, word('nystrom'), real('dx1', [1, -1]), s(0.5), real('1x1', [2]))],
    'selfsim': [call(1, X, word(k), a) for k, a in
                [('linear', s(0)), ('poly', real('1x2', [2, 1])), ('rbf', s(1)), ('sigmoid', real('1x2', [1, 0]))]],
    'seqtrain': [call(6, X, labels('1xn'), word('rbf'), s(1), s(10)),
                 call(6, X, labels('nx1'), word('linear'), s(0), real('1x2', [1, 10]), s(1e-3), s(1e-3)),
                 call(2, X, labels('1xn'), word('poly'), real('1x2', [2, 1]), s(1), s(1e-3), s(1e-3), zeros, s(0)),
                 call(6, X, labels('1xn'), word('sigmoid'), real('1x2', [0.5, 0]), const('1xn', 1))],
    'dualtrain': [call(7, X, labels('1xn'), word('rbf'), s(1), s(10)),
                  call(7, X, labels('nx1'), word('linear'), s(0), real('1x2', [1, 10]), s(1e-3), s(1e-3)),
                  call(2, X, labels('1xn'), word('poly'), real('1x2', [2, 1]), s(1), s(1e-3), s(1e-3), zeros, s(0)),
                  call(7, X, labels('1xn'), word('sigmoid'), real('1x2', [0.5, 0]), const('1xn', 1))],
    'regtrain': [call(5, X, real('1xn', [1, -1, 0.5, 0]), word('rbf'), s(1), s(10)),
                 call(5, X, real('nx1', [1, 3, 2, -2]), word('linear'), s(0), const('1xn', 1), s(0.1), s(1e-3))],
    'novtrain': [call(5, X, word('rbf'), s(1), s(0.5)), call(5, X, word('poly'), real('1x2', [2, 1]), s(0.25), s(1e-3))],
    'pairtrain': [call(7, X, labels('1xn'), word('rbf'), s(1), s(10)),
                  call(7, X, real('1xn', [1, 2, 3, 2]), word('linear'), s(0), const('1xn', 1), s(1e-3), s(1e-3)),
                  call(2, X, real('nx1', [3, 1, 2, 1]), word('poly'), real('1x2', [2, 1]), s(1)),
                  call(8, X, real('1xn', [1, 2, 1, 2]), word('rbf'), s(1), s(10), s(1e-3), s(1e-3), s(2))],
    'lintrain': [call(6, real('1xn', [1, -1, 2, -2]), labels('1xn'), s(10), s(1e-3), s(1e-3)),
                 call(2, real('1xn', [1, 3, 2, -2]), labels('nx1'), s(0.5), s(1e-3), s(1e-3))],
    'widetrain': [call(3, X, labels('1xn'), word('l1svm'), s(10)),
                  call(4, X, real('1xn', [1, -1, 1, -1]), word('l2svm'), real('1x2', [1, 10]), s(1e-3), s(1), s(7)),
                  call(3, X, labels('nx1'), word('logistic'), s(0.5), s(0.1), s(0))],
    'neighvote': [call(1, X, X, labels('1xn'), s(1)), call(1, X, X, real('1xn', [1, 2, 3, 2]), s(3))],
    'kmparse': [call(4, raw('1 qid:2 1:0.5 3:-2\n-1 2:1e-3#c\n'), s(-1), s(0), s(0)),
                call(4, raw('1,3 0:1 2:inf\n\n2 qid:1 1:nan\n'), s(-1), s(5), s(1)),
                call(2, uint8_text('1 1:2\n-1 2:3\n'), s(0)), call(1, raw('+1 1:1e-320\r\n 2 0:4'))],
    'hullgap': [call(5, H, const('1xn', 0), labels('1xn'), word('mdm'), s(100), s(0), s(1e-3), s(math.inf), s(0)),
                call(5, H, f, labels('nx1'), word('imdm'), s(100), s(0), s(1e-3), s(math.inf), s(1))],
    'posfit': [call(5, H, f, word('sca'), s(100), s(0), s(1e-3), s(1e-3), s(0)),
               call(5, H, f, word('scas'), s(100), s(0), s(1e-3), s(1e-3), s(1))],
    'boxqp': [call(6, H, f, s(1), word(w), s(100), s(0), s(1e-3), s(1e-3), s(v), zeros, f)
              for w, v in [('sca', 0), ('scas', 1), ('scamv', 0)]],
    'simplexqp': [call(5, H, f, s(1), labels('1xn', cls=10), zeros, s(100), s(0), s(1e-3), s(0)),
                  call(5, H, f, s(2), const('1xn', 1, cls=10), zeros, s(100), s(0), s(1e-3), s(1))],
    'pairstep': [call(5, H, f, real('1xn', [1, -1, 1, -1]), s(0), zeros, const('nx1', 10), zeros, f, s(100),
                      s(1e-3), s(v)) for v in (0, 1)],
}

for name, seeds in SEEDS.items():
    folder = os.path.join(HERE, 'corpus', name)
    os.makedirs(folder, exist_ok=True)
    for k, seed in enumerate(seeds, 1):
        with open(os.path.join(folder, 'seed-%d' % k), 'wb') as out:
            out.write(seed)
