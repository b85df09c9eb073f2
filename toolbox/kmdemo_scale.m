function files = kmdemo_scale(d)
% KMDEMO_SCALE  Demo section: the exact, the linear and the approximate rbf machine on the same data.
%
%   files = kmdemo_scale(D) makes 20,000 examples of 10 features in two
%   overlapping classes (the class is set by the distance from the origin in
%   three of the features, plus noise), holds out 5,000 and trains kmtrain on
%   the rest three ways: the exact rbf machine (dualtrain) on 2,000, 6,000
%   and 15,000 examples; the linear machine ('solver', 'linear'); and the
%   approximate rbf machine ('approximation', 'nystrom' and 'fourier') with
%   50, 150 and 400 features.  It prints the seconds and held-out accuracy of
%   each side by side and draws accuracy against time (see KMDEMO_PICTURE).
%   The caller's random state is left as it was.  D is the struct KMDEMO
%   builds.

  old = randn('state');
  randn('state', 11);
  X = randn(10, 20000);
  y = 1 + (sum(X(1:3, :) .^ 2, 1) + 0.8 * randn(1, 20000) > 3);
  randn('state', old);
  Xte = X(:, 15001:end);
  yte = y(15001:end);
  width = 3;
  C = 1;
  runs = {'exact', 2000, {}; 'exact', 6000, {}; 'exact', 15000, {}; 'linear', 15000, {'solver', 'linear'}};
  for m = [50 150 400]
    runs(end + 1, :) = {'nystrom', m, {'approximation', 'nystrom', 'dimension', m}};
  end
  for m = [50 150 400]
    runs(end + 1, :) = {'fourier', m, {'approximation', 'fourier', 'dimension', m}};
  end
  secs = zeros(1, size(runs, 1));
  acc = secs;
  fprintf('Exact, linear and approximate machines: 15,000 training examples of 10 features, 5,000 held out\n');
  fprintf('  %-34s %9s %9s\n', 'machine', 'seconds', 'accuracy');
  for k = 1:size(runs, 1)
    n = 15000;
    ker = 'rbf';
    if strcmp(runs{k, 1}, 'exact')
      n = runs{k, 2};
      what = sprintf('exact rbf (dualtrain), n = %d', n);
    elseif strcmp(runs{k, 1}, 'linear')
      ker = 'linear';
      what = 'linear (widetrain)';
    else
      what = sprintf('%s, %d features', runs{k, 1}, runs{k, 2});
    end
    t0 = tic();
    model = kmtrain(X(:, 1:n), y(1:n), ker, width, C, runs{k, 3}{:});
    pred = kmpredict(model, Xte);
    secs(k) = toc(t0);
    acc(k) = mean(pred == yte);
    fprintf('  %-34s %9.2f %8.1f%%\n', what, secs(k), 100 * acc(k));
  end
  fprintf(['  The linear machine cannot follow the curved boundary.  With a few hundred features the approximate\n' ...
           '  machines come within a point of the exact one; their time grows with n times the features, the\n' ...
           '  exact machine''s about with n squared, so past some 50,000 examples only they remain.\n']);
  kinds = runs(:, 1)';
  files = {kmdemo_picture(d, 'kmtrain_scale', @() draw_tradeoff(secs, acc, kinds))};
end

function draw_tradeoff(secs, acc, kinds)
  names = {'exact', 'linear', 'nystrom', 'fourier'};
  styles = {'ko-', 'rs', 'b^-', 'gd-'};
  shown = {'exact rbf (n = 2k, 6k, 15k)', 'linear', 'Nystrom (50, 150, 400 features)', ...
           'Fourier (50, 150, 400 features)'};
  for k = 1:numel(names)
    at = strcmp(kinds, names{k});
    semilogx(secs(at), 100 * acc(at), styles{k}, 'linewidth', 1.5, 'markersize', 8);
    hold on;
  end
  hold off;
  grid on;
  legend(shown, 'location', 'southeast');
  xlabel('training and prediction time [s]');
  ylabel('held-out accuracy [%]');
  title('Accuracy against time: exact, linear and approximate rbf machines');
end
