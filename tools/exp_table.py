#!/usr/bin/python3
"""Prints the table of kernels/exp_lanes.cpp: for k = 0 .. 127, the bits of
T_k = 2^(k/128) / H_k - 1 and of H_k minus k << 45, where H_k is 2^(k/128)
rounded to the nearest double.  Adding k' << 45 back for k' = k + 128 m gives
the bits of 2^m H_k, the scale of e^x for x near (k + 128 m) ln 2 / 128."""
from decimal import Decimal, getcontext
import struct

getcontext().prec = 60
ln2 = Decimal(2).ln()


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


words = []
for k in range(128):
    exact = (ln2 * k / 128).exp()
    high = float(exact)
    tail = float(exact / Decimal(high) - 1)
    words += [bits(tail), (bits(high) - (k << 45)) % 2**64]
for i in range(0, len(words), 4):
    print('    ' + ', '.join('0x%016x' % w for w in words[i:i + 4]) + ',')
