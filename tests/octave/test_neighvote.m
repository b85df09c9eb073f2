% neighvote against a brute-force k-NN written in Octave with the same rules:
% the same expanded distance form, equal distances to the lower index (stable
% sort), labels truncated, the most frequent label winning, equal counts going
% to the label met first from the nearest neighbour on.

%!function labels = knn_reference(Q, T, L, K)
%!  L = fix(L);
%!  labels = zeros(1, columns(Q));
%!  for j = 1:columns(Q)
%!    s = zeros(1, columns(T));
%!    for l = 1:rows(Q)
%!      s = s + ((Q(l, j) * Q(l, j) - 2 * Q(l, j) * T(l, :)) + T(l, :) .* T(l, :));
%!    end
%!    [~, order] = sort(sqrt(max(s, 0)));
%!    nb = L(order(1:K));
%!    best = 0;
%!    for p = 1:K
%!      c = sum(nb == nb(p));
%!      if c > best
%!        best = c; labels(j) = nb(p);
%!      end
%!    end
%!  end
%!endfunction

%!test
%! % integer grid data: many equal distances, many vote ties
%! rand('seed', 1);
%! for t = 1:20
%!   d = 1 + mod(t, 3); n = 10 + 3 * t; m = 15;
%!   T = floor(4 * rand(d, n)); Q = floor(4 * rand(d, m));
%!   L = floor(4 * rand(1, n)) + 0.7 * (rand(1, n) > 0.5);
%!   for K = [1 2 3 4 7 n]
%!     assert(neighvote(Q, T, L, K), knn_reference(Q, T, L, K));
%!   end
%! end

%!test
%! % continuous data, more dimensions
%! randn('seed', 2);
%! T = randn(8, 200); Q = randn(8, 50); L = 1 + (sum(T) > 0);
%! for K = [1 5 11]
%!   assert(neighvote(Q, T, L, K), knn_reference(Q, T, L, K));
%! end
%! assert(neighvote(T, T, L, 1), L);
