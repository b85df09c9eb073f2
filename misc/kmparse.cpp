// [X, labels, qid, counts] = kmparse(text, zero_based, rows, multilabel): the
// examples of a sparse data file, one "label index:value ..." line each, read
// from the file's bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#if __has_include(<charconv>)
#include <charconv>
#endif

#include "args.h"
#include "machine.h"
#include "mex.h"

namespace {

enum { arg_text, arg_zero_based, arg_rows, arg_multilabel, arg_count };
enum { out_X, out_labels, out_qid, out_counts };

// What can be wrong with a file, in the order the checks report: when a file
// has several faults, the first kind here wins, and within a kind the first
// line.
enum fault {
  no_label,
  bare_feature,  // a token after the label without a colon
  bad_label,
  bad_qid,
  bad_pair,  // a feature token that is not number:number
  bad_index,
  huge_index,
  not_increasing,
  zero_index,
  fault_kinds
};

const char* const fault_text[fault_kinds] = {
    "has no label before its features",       "has a feature that is not index:value",
    "has a label that is not a number",       "has a qid that is not an integer",
    "has a feature that is not index:value",  "has a feature index that is not a non-negative integer",
    "has a feature index that is too large",  "has feature indices that do not increase",
    "has feature index 0 in a one-based file"};

// The largest index a file may use: its row (index + 1) must be an exact double
// and an mwIndex.
const double largest_index =
    sizeof(mwIndex) >= 8 ? 9007199254740991.0 - 1 : static_cast<double>(static_cast<mwIndex>(-1)) - 1;

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The text strtod reads from [b, e), on a terminated copy.
bool strtod_number(const char* b, const char* e, double& v) {
  const std::string copy(b, e);
  char* end = nullptr;
  v = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

// [b, e) as one number, correctly rounded as strtod reads it; false unless
// the whole range is the number.  A leading '+' is taken, as by strtod.
bool read_number(const char* b, const char* e, double& v) {
  if (b == e || is_blank(*b)) return false;
  if (*b == '+') {
    ++b;
    if (b == e || *b == '+' || *b == '-') return false;
  }
#if defined(__cpp_lib_to_chars)
  const std::from_chars_result r = std::from_chars(b, e, v);
  if (r.ptr != e) return false;
  if (r.ec == std::errc()) return true;
  // Beyond the range of doubles: strtod's zero or infinity.
  return r.ec == std::errc::result_out_of_range && strtod_number(b, e, v);
#else
  // strtod alone would also take hexadecimal numbers; the text format has none.
  const char* p = *b == '-' ? b + 1 : b;
  if (e - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
  return strtod_number(b, e, v);
#endif
}

struct scan_counts {
  ptrdiff_t lines = 1;      // examples at most
  ptrdiff_t colons = 0;     // features at most
  ptrdiff_t commas = 0;     // with lines, labels at most
  ptrdiff_t zero_line = 0;  // first line with a zero byte, 0 for none
};

// One branch-free pass that the compiler can vectorize; the line of a zero
// byte is looked for only when there is one.
scan_counts count_marks(const char* text, const char* end) {
  scan_counts c;
  ptrdiff_t newlines = 0, colons = 0, commas = 0, zeros = 0;
  for (const char* q = text; q < end; ++q) {
    newlines += *q == '\n';
    colons += *q == ':';
    commas += *q == ',';
    zeros += *q == 0;
  }
  c.lines += newlines;
  c.colons = colons;
  c.commas = commas;
  if (zeros > 0) {
    const char* zero = static_cast<const char*>(std::memchr(text, 0, static_cast<size_t>(end - text)));
    c.zero_line = 1 + static_cast<ptrdiff_t>(std::count(text, zero, '\n'));
  }
  return c;
}

// Where the examples go: scratch of the sizes the counts bound.
struct examples {
  mwIndex* rows;    // raw feature index of each stored value
  double* values;   // nonzero values, example by example
  mwIndex* starts;  // n + 1 starts of the examples in rows and values
  double* labels;   // label values, example by example
  double* qid;      // n, NaN where a line has none
  double* counts;   // n, labels of each example
  ptrdiff_t n = 0, stored = 0, nlabels = 0;
  double largest = -1;    // largest feature index
  bool has_zero = false;  // some feature index is 0
  ptrdiff_t fault_line[fault_kinds] = {};

  void note(fault f, ptrdiff_t line) {
    if (fault_line[f] == 0) fault_line[f] = line;
  }
};

bool has_colon(const char* b, const char* e) { return std::memchr(b, ':', e - b) != nullptr; }

bool is_qid(const char* b, const char* e) { return e - b >= 4 && std::memcmp(b, "qid:", 4) == 0; }

void read_label(examples& x, const char* b, const char* e, bool multilabel, ptrdiff_t line) {
  if (!multilabel) {
    double v = 0;
    if (!read_number(b, e, v)) x.note(bad_label, line);
    x.labels[x.nlabels++] = v;
    x.counts[x.n] = 1;
    return;
  }
  // "1,3": empty pieces between commas are no labels.
  while (b <= e) {
    const char* comma = static_cast<const char*>(std::memchr(b, ',', e - b));
    const char* piece_end = comma ? comma : e;
    if (piece_end > b) {
      double v;
      if (read_number(b, piece_end, v)) {
        x.labels[x.nlabels++] = v;
        x.counts[x.n] += 1;
      } else {
        x.note(bad_label, line);
      }
    }
    b = piece_end + 1;
  }
}

void read_qid(examples& x, const char* b, const char* e, ptrdiff_t line) {
  double v = 0;
  if (!read_number(b + 4, e, v) || !std::isfinite(v) || v != std::round(v)) x.note(bad_qid, line);
  x.qid[x.n] = v;
}

void read_feature(examples& x, const char* b, const char* e, double& previous, ptrdiff_t line) {
  const char* colon = static_cast<const char*>(std::memchr(b, ':', e - b));
  double index, value;
  if (!read_number(b, colon, index) || !read_number(colon + 1, e, value)) {
    x.note(bad_pair, line);
    return;
  }
  if (!(index >= 0) || index != std::round(index) || std::isinf(index)) {
    x.note(bad_index, line);
    return;
  }
  if (index > largest_index) {
    x.note(huge_index, line);
    return;
  }
  if (index <= previous) x.note(not_increasing, line);
  previous = index;
  if (index == 0 && !x.has_zero) {
    x.has_zero = true;
    x.note(zero_index, line);
  }
  if (index > x.largest) x.largest = index;
  if (value == 0) return;
  x.rows[x.stored] = static_cast<mwIndex>(index);
  x.values[x.stored++] = value;
}

// One line's tokens; a line with none is no example.
const char* read_line(examples& x, const char* p, const char* end, bool multilabel, ptrdiff_t line) {
  ptrdiff_t tokens = 0;
  double previous = -1;  // the last feature index of this line
  x.qid[x.n] = std::nan("");
  x.counts[x.n] = 0;
  while (p < end && *p != '\n') {
    if (is_blank(*p)) {
      ++p;
      continue;
    }
    if (*p == '#') {
      const void* nl = std::memchr(p, '\n', end - p);
      p = nl ? static_cast<const char*>(nl) : end;
      break;
    }
    const char* b = p;
    while (p < end && *p != '\n' && *p != '#' && !is_blank(*p)) ++p;
    const bool first = tokens++ == 0;
    if (first && !has_colon(b, p)) {
      read_label(x, b, p, multilabel, line);
    } else if (first && !multilabel) {
      x.note(no_label, line);
    } else if (is_qid(b, p)) {
      read_qid(x, b, p, line);
    } else if (has_colon(b, p)) {
      read_feature(x, b, p, previous, line);
    } else {
      x.note(bare_feature, line);
    }
  }
  if (tokens > 0) x.starts[++x.n] = static_cast<mwIndex>(x.stored);
  return p < end ? p + 1 : end;
}

template <class T>
T* scratch(ptrdiff_t count) {
  auto* p = static_cast<T*>(mxMalloc(static_cast<size_t>(count > 0 ? count : 1) * sizeof(T)));
  if (!p) mexErrMsgTxt("Not enough memory.");
  return p;
}

mxArray* column_result(const double* values, ptrdiff_t count, bool as_row) {
  mxArray* r = mxCreateDoubleMatrix(as_row ? 1 : count, as_row ? count : 1, mxREAL);
  if (count > 0) std::memcpy(mxGetPr(r), values, static_cast<size_t>(count) * sizeof(double));
  return r;
}

// A real scalar argument that is one of the integers lo .. hi.
bool integer_in(const mxArray* a, double lo, double hi, double& v) {
  if (!is_real_scalar(a) || mxIsSparse(a)) return false;
  v = *mxGetPr(a);
  return v >= lo && v <= hi && v == std::round(v);
}

char fault_message[160];

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs <= arg_text || nrhs > arg_count) mexErrMsgTxt("Incorrect number of input arguments.");
  const mxArray* in = prhs[arg_text];
  const bool bytes = mxGetClassID(in) == mxUINT8_CLASS;
  if ((!bytes && !mxIsChar(in)) || mxIsComplex(in) || mxIsSparse(in) || (mxGetM(in) > 1 && mxGetN(in) > 1))
    mexErrMsgTxt("Input text must be a uint8 or char vector.");
  double zero_based = -1, rows = 0, multi = 0;
  if (nrhs > arg_zero_based && !integer_in(prhs[arg_zero_based], -1, 1, zero_based))
    mexErrMsgTxt("Input zero_based must be 0, 1 or -1.");
  if (nrhs > arg_rows && !integer_in(prhs[arg_rows], 0, largest_index + 1, rows))
    mexErrMsgTxt("Input rows must be a non-negative integer.");
  if (nrhs > arg_multilabel && !integer_in(prhs[arg_multilabel], 0, 1, multi))
    mexErrMsgTxt("Input multilabel must be 0 or 1.");

  const ptrdiff_t size = static_cast<ptrdiff_t>(mxGetNumberOfElements(in));
  const char* text;
  if (bytes) {
    text = static_cast<const char*>(mxGetData(in));
  } else {
    char* copy = scratch<char>(size + 1);
    if (mxGetString(in, copy, static_cast<mwSize>(size + 1)) != 0)
      mexErrMsgTxt("Input text must hold only ASCII characters.");
    text = copy;
  }
  const char* const end = text + size;

  const scan_counts c = count_marks(text, end);
  if (c.zero_line > 0) {
    std::snprintf(fault_message, sizeof fault_message, "line %lld contains a zero byte",
                  static_cast<long long>(c.zero_line));
    mexErrMsgTxt(fault_message);
  }
  const ptrdiff_t most_labels = multi ? c.lines + c.commas : c.lines;
  // Scratch, results and the host's copies of the results.
  require_room(3.0 * (16.0 * c.colons + 32.0 * c.lines + 8.0 * most_labels));
  examples x;
  x.rows = scratch<mwIndex>(c.colons);
  x.values = scratch<double>(c.colons);
  x.starts = scratch<mwIndex>(c.lines + 1);
  x.labels = scratch<double>(most_labels);
  x.qid = scratch<double>(c.lines);
  x.counts = scratch<double>(c.lines);
  x.starts[0] = 0;
  ptrdiff_t line = 1;
  for (const char* p = text; p < end; ++line) p = read_line(x, p, end, multi != 0, line);

  const bool zero = zero_based == 1 || (zero_based == -1 && x.has_zero);
  if (zero) x.fault_line[zero_index] = 0;
  for (int f = 0; f < fault_kinds; ++f) {
    if (x.fault_line[f] == 0) continue;
    std::snprintf(fault_message, sizeof fault_message, "line %lld %s", static_cast<long long>(x.fault_line[f]),
                  fault_text[f]);
    mexErrMsgTxt(fault_message);
  }

  // Rows of one-based files are their indices; zero-based files shift by one.
  const double data_rows = x.largest + (zero ? 1 : 0);
  const mwSize d = static_cast<mwSize>(data_rows > rows ? data_rows : rows);
  mxArray* X = mxCreateSparse(d, static_cast<mwSize>(x.n), static_cast<mwSize>(x.stored > 0 ? x.stored : 1), mxREAL);
  if (!X) mexErrMsgTxt("Not enough memory.");
  mwIndex* ir = mxGetIr(X);
  for (ptrdiff_t k = 0; k < x.stored; ++k) ir[k] = zero ? x.rows[k] : x.rows[k] - 1;
  if (x.stored > 0) std::memcpy(mxGetPr(X), x.values, static_cast<size_t>(x.stored) * sizeof(double));
  std::memcpy(mxGetJc(X), x.starts, static_cast<size_t>(x.n + 1) * sizeof(mwIndex));
  plhs[out_X] = X;
  if (nlhs > out_labels) plhs[out_labels] = column_result(x.labels, x.nlabels, multi != 0);
  if (nlhs > out_qid) plhs[out_qid] = column_result(x.qid, x.n, false);
  if (nlhs > out_counts) plhs[out_counts] = column_result(x.counts, x.n, false);
  free_blocks(x.rows, x.values, x.starts, x.labels, x.qid, x.counts);
  if (!bytes) mxFree(const_cast<char*>(text));
}
