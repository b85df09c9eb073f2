// The dual solver and its kernel column cache, run directly: solve_dual's
// answers meet the optimality conditions and the optimum of an independent
// solver; whatever the swaps, reshapes and budget, every column the cache
// serves has the bits of pair_kernel, and so has every column of the store
// the class pairs share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "class_columns.h"
#include "column_cache.h"
#include "dual_core.h"
#include "host.h"

namespace {

TEST(ColumnCache, ServedColumnsHaveThePairKernelsBitsThroughSwapsAndReshapes) {
  const ptrdiff_t d = 3, n = 70;
  std::mt19937 random(4);
  std::normal_distribution<double> normal;
  std::vector<double> X(d * n);
  for (double& v : X) v = normal(random);
  const double width = 0.8;
  const kernel_spec k{kernel_type::rbf, &width, X.data(), X.data(), d};
  // Budgets: no cache, room for a few shortened columns, room for all.
  for (double budget : {0.0, 5 * 32 * 8.0, 1e7}) {
    SCOPED_TRACE(budget);
    host::Scope scope;
    std::vector<ptrdiff_t> example_at(n);
    for (ptrdiff_t t = 0; t < n; ++t) example_at[t] = (t * 7) % n;
    column_cache c;
    column_cache_open(c, k, n, n, example_at.data(), budget);
    ptrdiff_t active = n;
    for (int round = 0; round < 40; ++round) {
      for (int r = 0; r < 6; ++r) {
        const ptrdiff_t e = random() % n;
        const double* col = cached_column(c, e, active, r % 2);
        for (ptrdiff_t t = 0; t < active; ++t) {
          const double want = pair_kernel(k, e, example_at[t]);
          ASSERT_EQ(std::memcmp(&col[t], &want, sizeof want), 0) << "round " << round << " position " << t;
        }
      }
      // Shrinking swaps positions out of the active set; now and then all return.
      if (round % 10 == 9) {
        active = n;
      } else {
        for (int s = 0; s < 5 && active > 2; ++s) {
          const ptrdiff_t p = random() % (active - 1);
          column_swap(c, p, --active);
        }
      }
      column_cache_reshape(c, active);
    }
    column_cache_close(c);
    EXPECT_EQ(scope.blocks_left(), 0u);
  }
}

// A dual problem written out: examples, variables, the kernel matrix Q of the
// variables computed here (not through the library), and a feasible start.
struct written_problem {
  const char* name;
  kernel_type type;
  double width;  // rbf only
  ptrdiff_t d, examples;
  std::vector<double> X, y, p, C, start;
  std::vector<ptrdiff_t> example;
};

double kernel_here(const written_problem& w, ptrdiff_t s, ptrdiff_t t) {
  double sum = 0;
  for (ptrdiff_t c = 0; c < w.d; ++c) {
    const double u = w.X[s * w.d + c], v = w.X[t * w.d + c];
    sum += w.type == kernel_type::rbf ? (u - v) * (u - v) : u * v;
  }
  return w.type == kernel_type::rbf ? std::exp(-sum / (2 * w.width * w.width)) : sum;
}

std::vector<double> matrix_Q(const written_problem& w) {
  const ptrdiff_t n = static_cast<ptrdiff_t>(w.y.size());
  std::vector<double> Q(n * n);
  for (ptrdiff_t s = 0; s < n; ++s)
    for (ptrdiff_t t = 0; t < n; ++t) Q[s * n + t] = w.y[s] * w.y[t] * kernel_here(w, w.example[s], w.example[t]);
  return Q;
}

double objective(const std::vector<double>& Q, const std::vector<double>& p, const std::vector<double>& a) {
  const ptrdiff_t n = static_cast<ptrdiff_t>(a.size());
  double value = 0;
  for (ptrdiff_t s = 0; s < n; ++s) {
    double Qa = 0;
    for (ptrdiff_t t = 0; t < n; ++t) Qa += Q[s * n + t] * a[t];
    value += a[s] * (0.5 * Qa + p[s]);
  }
  return value;
}

// The point of {0 <= a <= C, y'a = level} nearest to v: a = clip(v - lambda y),
// lambda found by bisection (y'a falls as lambda grows).
std::vector<double> project(const std::vector<double>& v, const written_problem& w, double level) {
  const ptrdiff_t n = static_cast<ptrdiff_t>(v.size());
  std::vector<double> a(n);
  auto at = [&](double lambda) {
    double sum = 0;
    for (ptrdiff_t t = 0; t < n; ++t) {
      a[t] = std::min(w.C[t], std::max(0.0, v[t] - lambda * w.y[t]));
      sum += w.y[t] * a[t];
    }
    return sum;
  };
  double lo = -1e6, hi = 1e6;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (at(mid) > level ? lo : hi) = mid;
  }
  at(0.5 * (lo + hi));
  return a;
}

// The optimum by accelerated projected gradient: slow, but written from the
// problem alone.
double independent_optimum(const written_problem& w, const std::vector<double>& Q) {
  const ptrdiff_t n = static_cast<ptrdiff_t>(w.y.size());
  double level = 0, L = 0;
  for (ptrdiff_t t = 0; t < n; ++t) {
    level += w.y[t] * w.start[t];
    double row = 0;
    for (ptrdiff_t s = 0; s < n; ++s) row += std::fabs(Q[t * n + s]);
    L = std::max(L, row);
  }
  std::vector<double> a = w.start, z = a, g(n), v(n);
  double theta = 1;
  for (int k = 0; k < 10000; ++k) {
    for (ptrdiff_t t = 0; t < n; ++t) {
      double Qz = 0;
      for (ptrdiff_t s = 0; s < n; ++s) Qz += Q[t * n + s] * z[s];
      v[t] = z[t] - (Qz + w.p[t]) / L;
    }
    const std::vector<double> next = project(v, w, level);
    const double theta_next = 0.5 * (1 + std::sqrt(1 + 4 * theta * theta));
    for (ptrdiff_t t = 0; t < n; ++t) z[t] = next[t] + (theta - 1) / theta_next * (next[t] - a[t]);
    a = next;
    theta = theta_next;
  }
  return objective(Q, w.p, a);
}

std::vector<written_problem> problem_table() {
  std::mt19937 random(12);
  std::normal_distribution<double> normal;
  std::vector<written_problem> table;
  auto named = [](const char* name, kernel_type type, double width, ptrdiff_t d, ptrdiff_t examples) {
    written_problem w;
    w.name = name, w.type = type, w.width = width, w.d = d, w.examples = examples;
    return w;
  };
  auto data = [&](written_problem& w) {
    w.X.resize(w.d * w.examples);
    for (ptrdiff_t e = 0; e < w.examples; ++e)
      for (ptrdiff_t c = 0; c < w.d; ++c) w.X[e * w.d + c] = normal(random) + (c == 0 ? (e % 2 ? 0.8 : -0.8) : 0);
  };
  // Two classes, one bound for all, and one bound per example (some tiny).
  for (int per_example = 0; per_example < 2; ++per_example)
    for (kernel_type type : {kernel_type::rbf, kernel_type::linear}) {
      written_problem w = named(per_example ? "per-example bounds" : "two classes", type, 1.2, 2, 30);
      data(w);
      for (ptrdiff_t t = 0; t < w.examples; ++t) {
        w.y.push_back(t % 2 ? -1 : 1);
        w.p.push_back(-1);
        w.C.push_back(per_example ? 0.01 + 3.0 * (t % 5) / 4 : 2.0);
        w.example.push_back(t);
      }
      w.start.assign(w.examples, 0);
      table.push_back(w);
    }
  // Regression: two variables per example (+1 with eps - z, -1 with eps + z).
  {
    written_problem w = named("regression", kernel_type::rbf, 1.0, 1, 25);
    data(w);
    const double eps = 0.1;
    for (int sign : {1, -1})
      for (ptrdiff_t e = 0; e < w.examples; ++e) {
        const double z = std::sin(2 * w.X[e]);
        w.y.push_back(sign);
        w.p.push_back(eps - sign * z);
        w.C.push_back(1.5);
        w.example.push_back(e);
      }
    w.start.assign(2 * w.examples, 0);
    table.push_back(w);
  }
  // Novelty: one class, the sum of the variables fixed by the start.
  {
    written_problem w = named("one class", kernel_type::rbf, 0.7, 2, 30);
    data(w);
    for (ptrdiff_t t = 0; t < w.examples; ++t) {
      w.y.push_back(1);
      w.p.push_back(0);
      w.C.push_back(1.0 / 6);
      w.example.push_back(t);
      w.start.push_back(t < 6 ? 1.0 / 6 : 0);
    }
    table.push_back(w);
  }
  return table;
}

// solve_dual's answer on small problems of every shape: within the box and on
// the equality, G the gradient at it, the maximal violating pair's gap within
// tol, rho the free variables' y_t G_t, the objective as reported, and equal to
// an independent solver's optimum.
TEST(ClassColumns, ServeThePairKernelsBitsAndComputeEachClassOnce) {
  const ptrdiff_t d = 4, n = 60, classes = 4;
  std::mt19937 random(9);
  std::normal_distribution<double> normal;
  std::vector<double> X(d * n);
  for (double& v : X) v = normal(random);
  std::vector<ptrdiff_t> class_of(n);
  for (ptrdiff_t e = 0; e < n; ++e) class_of[e] = (e * 5 + e / 7) % classes;
  const double width = 1.3;
  const kernel_spec k{kernel_type::rbf, &width, X.data(), X.data(), d};
  // Budgets: none (every request computed afresh), two columns (evictions), all.
  for (double budget : {0.0, 2 * 64 * 8.0, 1e7}) {
    SCOPED_TRACE(budget);
    host::Scope scope;
    class_columns c;
    class_columns_open(c, k, n, class_of.data(), classes, budget);
    std::vector<char> seen(n * classes);
    double computed = 0, fresh = 0;
    for (int r = 0; r < 300; ++r) {
      const ptrdiff_t e = random() % n, a = random() % classes, b = (a + 1 + random() % (classes - 1)) % classes;
      const double* col = class_column(c, e, a, b, &computed);
      for (ptrdiff_t t = 0; t < n; ++t) {
        const ptrdiff_t x = c.order[t];
        ASSERT_EQ(c.position_of[x], t);
        if (class_of[x] != a && class_of[x] != b) continue;
        const double want = pair_kernel(k, e, x);
        ASSERT_EQ(std::memcmp(&col[t], &want, sizeof want), 0) << "request " << r << " example " << x;
      }
      for (const ptrdiff_t q : {a, b})
        if (!seen[e * classes + q]) {
          seen[e * classes + q] = 1;
          fresh += static_cast<double>(c.class_start[q + 1] - c.class_start[q]);
        }
    }
    // A store that keeps every column computes each class of a column once.
    if (budget > 1e6) {
      EXPECT_EQ(computed, fresh);
    } else if (budget == 0) {
      EXPECT_GT(computed, fresh);
    }
    class_columns_close(c);
    EXPECT_EQ(scope.blocks_left(), 0u);
  }
}

TEST(SolveDual, AnswersMeetTheOptimalityConditions) {
  for (const written_problem& w : problem_table()) {
    SCOPED_TRACE(w.name + std::string(w.type == kernel_type::rbf ? " rbf" : " linear"));
    const ptrdiff_t n = static_cast<ptrdiff_t>(w.y.size());
    const std::vector<double> Q = matrix_Q(w);
    const double tol = 1e-8;
    for (double cache_bytes : {0.0, 1e7}) {
      host::Scope scope;
      const kernel_spec k{w.type, &w.width, w.X.data(), w.X.data(), w.d};
      const dual_problem problem{k, w.examples, n, w.example.data(), w.y.data(), w.p.data(), w.C.data(), tol,
                                 cache_bytes};
      std::vector<double> a = w.start, G(n);
      // The gradient at the start, as the entries give it.
      for (ptrdiff_t t = 0; t < n; ++t) {
        G[t] = w.p[t];
        for (ptrdiff_t s = 0; s < n; ++s) G[t] += Q[t * n + s] * a[s];
      }
      const dual_result r = solve_dual(problem, a.data(), G.data());
      ASSERT_EQ(r.outcome, dual_outcome::converged);
      double balance = 0, level = 0, up = -INFINITY, down = INFINITY;
      for (ptrdiff_t t = 0; t < n; ++t) {
        ASSERT_TRUE(a[t] >= 0 && a[t] <= w.C[t]) << t;
        balance += w.y[t] * a[t];
        level += w.y[t] * w.start[t];
        double grad = w.p[t];
        for (ptrdiff_t s = 0; s < n; ++s) grad += Q[t * n + s] * a[s];
        EXPECT_NEAR(G[t], grad, 1e-9) << t;
        const double v = -w.y[t] * grad;
        const bool may_up = w.y[t] > 0 ? a[t] < w.C[t] : a[t] > 0;
        const bool may_down = w.y[t] > 0 ? a[t] > 0 : a[t] < w.C[t];
        if (may_up) up = std::max(up, v);
        if (may_down) down = std::min(down, v);
        if (a[t] > 0 && a[t] < w.C[t]) {
          EXPECT_NEAR(w.y[t] * grad, r.rho, 1e-7) << t;
        }
      }
      EXPECT_NEAR(balance, level, 1e-10);
      EXPECT_LE(up - down, tol * 1.01);
      EXPECT_NEAR(r.objective, objective(Q, w.p, a), 1e-9 * std::max(1.0, std::fabs(r.objective)));
      EXPECT_EQ(scope.blocks_left(), 0u);
      if (cache_bytes == 0) {
        const double best = independent_optimum(w, Q);
        EXPECT_NEAR(r.objective, best, 1e-7 * std::max(1.0, std::fabs(best)));
        EXPECT_LE(r.objective, best + 1e-12 * std::max(1.0, std::fabs(best)));
      }
    }
  }
}

}  // namespace
