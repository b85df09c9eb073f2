// The least recently used order of a cache's entries (the column cache's
// examples, the row cache's slots), as a doubly linked list: any struct with
// the members prev, next (-1 ends the order), oldest and newest.
#pragma once

#include <cstddef>

template <class Cache>
void lru_unlink(Cache& c, ptrdiff_t e) {
  if (c.prev[e] >= 0) c.next[c.prev[e]] = c.next[e]; else c.oldest = c.next[e];
  if (c.next[e] >= 0) c.prev[c.next[e]] = c.prev[e]; else c.newest = c.prev[e];
}

template <class Cache>
void lru_link_newest(Cache& c, ptrdiff_t e) {
  c.prev[e] = c.newest;
  c.next[e] = -1;
  if (c.newest >= 0) c.next[c.newest] = e; else c.oldest = e;
  c.newest = e;
}
