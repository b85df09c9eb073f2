// The plug-ins as their fuzzers see them: documented argument and result
// counts, the scratch blocks the host reclaims by design (the kernel name
// buffer, the two-class trainers' box bounds, simplexqp's slacks), the
// arguments to bound, and every message a call may end with besides the
// memory messages.
#include <cstdlib>
#include <cstdio>

#include "fuzz.h"

// Set by the build for each fuzzer.
extern const char fuzz_plugin_name[];

namespace fuzz {
namespace {

using strings = std::vector<std::string>;

// Concatenates two message lists: a is copied and b is appended after it in order. This lets each
// plug-in's list be built from the shared pieces below. Duplicates are kept, which does no harm
// because a message only has to match one entry.
strings operator+(strings a, const strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The two messages for a kernel argument with too few values. They are joined to every target
// whose call takes a kernel and its argument.
const strings kernel_arg = {"Kernel argument must be a real array of at least 1 value.",
                            "Kernel argument must be a real array of at least 2 values."};
// Data and kernel checks shared by the kernel, featmap and selfsim targets. The left list is
// spelled strings{...} because a bare braced list cannot be an operand of operator+.
const strings one_data_set = strings{"Input data must be a real matrix.", "Improper kernel identifier.",
                                     "Sparse input data must not contain NaN or Inf."} +
                             kernel_arg;
// The argument frame shared by the five QP targets. The harness compares texts exactly, apart from
// a %d hole, so each entry must stay character for character as the plug-in raises it.
const strings qp_frame = {"Incorrect number of input arguments.", "Matrix H mast be squared.",
                          "Matrix H must be a real full double matrix."};
// The checks the trainers share, in their order.
const strings training_call = {
    "Not enough input arguments.", "Input X must be a real matrix.", "Input I must be a real vector.",
    "Improper kernel identifier.", "Improper input argument C.", "Improper argument C.",
    "Input eps must be a scalar.", "Input tol must be a scalar.", "Input Alpha must be a vector.",
    "Input bias must be a scalar.", "Input X must be a real full double matrix.",
    "Input X must not contain NaN or Inf.",
    "Input I must be a real full double vector with one label per column of X.",
    "Input I must not contain NaN or Inf.", "Input I must hold only labels 1 and 2.",
    "Input C must be a real full double vector.", "Input C must not contain NaN or Inf.",
    "Input C must not be negative.", "Kernel argument must not contain NaN or Inf.",
    "Inputs eps and tol must be finite.",
    "Input Alpha must be a real full double vector with one value per column of X.",
    "Input Alpha must not contain NaN or Inf.", "Input bias must be finite.",
    "Input Alpha must lie between 0 and C for every example."};
// The regression and novelty trainers' data and kernel checks.
const strings fit_data = strings{"Not enough input arguments.", "Input X must be a real matrix.",
                                 "Improper kernel identifier.", "Input X must be a real full double matrix.",
                                 "Input X must not contain NaN or Inf.",
                                 "Kernel argument must not contain NaN or Inf."} +
                         kernel_arg;
// Solver-name checks taken by hullgap, posfit and boxqp; the simplexqp and pairstep entries leave
// them out.
const strings solver_name = {"Solver must be a string.", "Unknown QP solver identifier!"};

// Each entry gives name, max_args, results, blocks_kept, caps and messages. The decoder draws up
// to max_args + 1 arguments, so one call past the documented count is tried. The harness checks
// the first min(max(nlhs, 1), results) result slots and, on a normal end, that at most blocks_kept
// blocks remain. Cap indices are zero-based argument positions. In seqtrain, 4 is C, so values
// above 1000 become 1000, and 5 and 6 are eps and tol, raised to at least 0.001. dualtrain leaves
// its slot 5 uncapped.
const target targets[] = {
    {"kernel", 4, 1, 1, {},
     strings{"Wrong number of input arguments.", "Input dataA must be a real matrix.",
             "Input dataB must be a real matrix.", "Inputs dataA and dataB must have the same number of rows."} +
         one_data_set},
    {"rbfmap", 5, 1, 0, {},
     {"Wrong number of input arguments.", "Input X must be a real double matrix.",
      "Unknown map: use 'nystrom' or 'fourier'.", "Input L must be a real full double matrix with as many rows as X.",
      "Input sigma must be a finite positive scalar.",
      "Input M must be a real full double matrix with a column per column of L.",
      "Input Omega must be a real full double matrix with as many rows as X.",
      "Input phase must be a real full double vector with one value per column of Omega.",
      "Inputs L, M, Omega and phase must not contain NaN or Inf.", "Input X must not contain NaN or Inf."}},
    {"featmap", 6, 1, 1, {},
     strings{"Wrong number of input arguments.", "Input Alpha must be a real matrix.", "Input b must be a real vector.",
             "Number of rows of Alpha must equal to size of vector b.", "Sparse input Alpha is not supported.",
             "Input b must be a full vector of as many values as Alpha has columns.",
             "Input vectors must be a real double matrix with as many rows as data and at least as many columns "
             "as Alpha has rows."} +
         one_data_set},
    {"selfsim", 3, 1, 1, {}, strings{"Improper number of input arguments."} + one_data_set},
    {"seqtrain", 9, 6, 2, {{4, bound::box}, {5, bound::tolerance}, {6, bound::tolerance}},
     training_call + kernel_arg},
    {"dualtrain", 10, 7, 2, {{4, bound::box}, {6, bound::tolerance}},
     training_call +
         strings{"Input Alpha must balance the classes: sum(Alpha(I == 1)) must equal sum(Alpha(I == 2)).",
                 "Too many input arguments.", "Input verb must be a finite scalar.",
                 "Input I must hold exactly one label per column of X.",
                 "Kernel argument of rbf must be a positive width."} +
         kernel_arg},
    {"regtrain", 7, 5, 1, {{4, bound::box}, {6, bound::tolerance}},
     fit_data + strings{"Too many input arguments.",
                        "Input z must be a real full double vector with one target per column of X.",
                        "Input z must not contain NaN or Inf.",
                        "Input C must be a real full double scalar or hold one value per column of X.",
                        "Input C must not contain NaN or Inf.", "Input C must not be negative.",
                        "Input epsilon must be a finite scalar.", "Input epsilon must not be negative.",
                        "Input tol must be a finite scalar.",
                        "Kernel argument of rbf must be a positive width."}},
    {"novtrain", 5, 5, 1, {{4, bound::tolerance}},
     fit_data + strings{"Too many input arguments.", "Input nu must be a finite scalar.",
                        "Kernel argument of rbf must be a positive width.",
                        "Input nu must lie in (0, 1].", "Input tol must be a finite scalar."}},
    {"pairtrain", 8, 8, 1, {{4, bound::box}, {6, bound::tolerance}},
     fit_data + strings{"Too many input arguments.",
                        "Input y must be a real full double vector with one class number per column of X.",
                        "Input y must hold the class numbers 1 to m, each at least once.",
                        "Input C must be a real full double scalar or hold one value per column of X.",
                        "Input C must not contain NaN or Inf.", "Input C must not be negative.",
                        "Input eps must be a scalar.", "Input tol must be a scalar.",
                        "Inputs eps and tol must be finite.",
                        "Input folds must be 0 or a whole number of at least 2.",
                        "Kernel argument of rbf must be a positive width."}},
    {"lintrain", 5, 6, 0, {{2, bound::box}, {3, bound::tolerance}, {4, bound::tolerance}},
     {"Incorrect number of input arguments.", "Not enough output arguments.",
      "Input X must be a real full double row.", "Input X must not contain NaN or Inf.",
      "Input I must be a real full double vector with one label per value of X.",
      "Input I must not contain NaN or Inf.", "Input I must hold only labels 1 and 2.",
      "Inputs C, eps and tol must be real scalars.",
      "Inputs C, eps and tol must be finite."}},
    {"widetrain", 7, 4, 0, {{3, bound::box}, {4, bound::tolerance}},
     {"Not enough input arguments.", "Too many input arguments.", "Input X must be a real double or single matrix.",
      "Input I must be a real full double vector with one label per column of X.", "Input loss must be a string.",
      "Unknown loss: use 'l1svm', 'l2svm' or 'logistic'.",
      "Input C must be a real full double scalar or two values, one per class.",
      "Input C must be finite and positive.", "Input eps must be a finite positive scalar.",
      "Input B must be a finite scalar.", "Input seed must be a finite scalar.",
      "Input X must not contain NaN or Inf.", "Input I must not contain NaN or Inf.",
      "Input I must hold only labels 1 and 2, or 1 and -1."}},
    {"neighvote", 4, 1, 0, {},
     {"Dimension of training and testing data differs.", "Incorrect number of input arguments.",
      "Query data must be a real full double matrix.",
      "Training data must be a real full double matrix.", "Sparse query data must not contain NaN or Inf.",
      "Sparse training data must not contain NaN or Inf.",
      "Training labels must be a real full double vector with one label per training vector.",
      "Training labels must be finite numbers within integer range.", "Input K must be a real scalar.",
      "K must be between 1 and the number of training vectors.",
      "Training labels must hold exactly one label per training vector."}},
    {"kmparse", 4, 4, 0, {},
     {"Incorrect number of input arguments.", "Input text must be a uint8 or char vector.",
      "Input zero_based must be 0, 1 or -1.", "Input rows must be a non-negative integer.",
      "Input multilabel must be 0 or 1.", "Input text must hold only ASCII characters.",
      "line %d contains a zero byte", "line %d has no label before its features",
      "line %d has a feature that is not index:value", "line %d has a label that is not a number",
      "line %d has a qid that is not an integer", "line %d has a feature index that is not a non-negative integer",
      "line %d has a feature index that is too large", "line %d has feature indices that do not increase",
      "line %d has feature index 0 in a one-based file"}},
    {"hullgap", 9, 5, 0, {{4, bound::iterations}},
     qp_frame + solver_name +
         strings{"Vector is of wrong size.", "Vector c must be a real full double vector.",
                 "Vector y must be a real full double vector.",
                 "Vector y must hold only labels 1 and 2, each at least once.",
                 "Vector c must not contain NaN or Inf."}},
    {"posfit", 8, 5, 0, {{3, bound::iterations}},
     qp_frame + solver_name +
         strings{"Vector f is of wrong size.", "Vector f must be a real full double vector.",
                 "Vector f must not contain NaN or Inf."}},
    {"boxqp", 11, 6, 0, {{4, bound::iterations}},
     qp_frame + solver_name +
         strings{"Vector f is of wrong size.", "Input f must be a real full double vector.",
                 "Input x0 must be a real full double vector of n values.",
                 "Input g0 must be a real full double vector of n values."}},
    {"simplexqp", 9, 5, 1, {{5, bound::iterations}},
     qp_frame + strings{"Vector f is of wrong size.", "Vector I is of wrong size.", "Vector x0 is of wrong size.",
                        "Input f must be a real full double vector.", "Vector I must be a uint16 array.",
                        "Labels in I must be at least 1.", "Input x0 must be a real full double vector."}},
    {"pairstep", 11, 5, 0, {{8, bound::iterations}},
     qp_frame + strings{"Vector f must hold n real doubles.", "Vector a must hold n real doubles.",
                        "Vector LB must hold n real doubles.", "Vector UB must hold n real doubles.",
                        "Vector x0 must hold n real doubles.", "Vector g0 must hold n real doubles.",
                        "Vector a must not contain zeros."}},
};

}  // namespace

// Finds the entry for the plug-in named by the build on the first call. Every later call, one per
// fuzz input, gets the same reference back.
const target& this_target() {
  // A function-local static set from an immediately called lambda runs the search once. C++ also
  // runs that first initialization only once if several threads arrive together.
  static const target* found = [] {
    // A linear search by exact name, so if two entries shared a name the first would win.
    for (const target& t : targets)
      if (t.name == fuzz_plugin_name) return &t;
    // A build naming no entry stops on its first input with this line, rather than fuzzing against
    // some other plug-in's description.
    std::fprintf(stderr, "no fuzz target named %s\n", fuzz_plugin_name);
    // abort does not return, so the lambda never ends without giving a pointer.
    std::abort();
  }();
  // The reference points into the file-scope array, which lives for the whole run.
  return *found;
}

}  // namespace fuzz
