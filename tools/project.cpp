// project x y z: projects the 3-D points read from standard input onto the
// plane through the origin with normal (x, y, z), printing the coefficients of
// each projection in the plane's two spanning vectors k and l.
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct vector3 {
  double x, y, z;
};

vector3 n, k, l;    // normal, and two vectors spanning the plane
double n2, k2, l2;  // their squared lengths

double product(const vector3& a, const vector3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

void times(vector3& r, const vector3& a, const vector3& b) {
  r.x = a.y * b.z - a.z * b.y;
  r.y = -a.x * b.z + a.z * b.x;
  r.z = a.x * b.y - a.y * b.x;
}

double mag(const vector3& a) { return product(a, a); }

int init() {
  n2 = mag(n);
  if (n2 < 1e-50) {
    std::fputs("!!! project: Vector is too small.\n", stderr);
    return -1;
  }
  // k has a 1 where the normal is not the largest component, and is made
  // orthogonal to n through the largest one (the pivot).
  if (std::fabs(n.x) > std::fabs(n.y)) {
    if (std::fabs(n.x) > std::fabs(n.z))
      k = {-n.y / n.x, 1, 0};
    else
      k = {0, 1, -n.y / n.z};
  } else {
    if (std::fabs(n.z) > std::fabs(n.y))
      k = {0, 1, -n.y / n.z};
    else
      k = {0, -n.z / n.y, 1};
  }
  times(l, k, n);
  k2 = mag(k);
  l2 = mag(l);
  return 0;
}

// A number as atof reads it; strtod keeps out-of-range text defined (+-HUGE_VAL).
double read_number(const char* s) { return std::strtod(s, nullptr); }

// Reads three reals the way "%lf %lf %lf" does (each may be preceded by white
// space); whatever follows the third is ignored.  strtod instead of sscanf, so
// that out-of-range numbers are defined behaviour.
bool read_point(const char* line, vector3& v) {
  double* coords[3] = {&v.x, &v.y, &v.z};
  const char* p = line;
  for (double* c : coords) {
    char* end = nullptr;
    *c = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fputs("!!! project: Usage: 'project x y z'\n", stderr);
    return 1;
  }
  n = {read_number(argv[1]), read_number(argv[2]), read_number(argv[3])};
  if (init() != 0) return 1;

  // Longer lines arrive in pieces of 255 characters, each read as a line.
  char line[256];
  while (std::fgets(line, sizeof line, stdin)) {
    vector3 v;
    if (!read_point(line, v)) {
      std::fprintf(stderr, "!!! project: Real number expected: %s\n", line);
      return 1;
    }
    std::printf("%g %g\n", product(k, v) / k2, product(l, v) / l2);
  }
  return 0;
}
