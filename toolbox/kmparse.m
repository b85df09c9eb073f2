% KMPARSE  Reads the examples of a sparse data file from the file's bytes.
%
%   [X, labels, qid, counts] = kmparse(text, zero_based, rows, multilabel)
%
%   The native reader behind kmread: TEXT holds the whole file, one example
%   a line, "label index:value index:value ...", as fread(fid, Inf, '*uint8')
%   gives it (a uint8 or char vector).  Blanks are spaces, tabs, carriage
%   returns, vertical tabs and form feeds; text from '#' to the end of its
%   line is a comment; lines without tokens are no examples.  A 'qid:N'
%   token after the label gives the example's query id.  Numbers are read as
%   strtod reads them, correctly rounded (inf and nan included).
%
%   Arguments (all but TEXT optional):
%     text        uint8 or char vector, the file's bytes.
%     zero_based  1: index i is row i+1; 0: index i is row i (index 0 is a
%                 fault); -1 (default): zero-based when some index is 0.
%     rows        X has at least this many rows (default 0).
%     multilabel  1: the label token is a comma-separated list of labels,
%                 maybe empty, and may be left out; 0 (default): one label.
%
%   Results:
%     X       sparse d x n, one example per column; d is the largest row
%             a feature names, or ROWS when that is more.  Zero values are
%             not stored.
%     labels  n x 1 labels; with multilabel, a row of every example's
%             labels one after the other.
%     qid     n x 1 query ids, NaN where a line has none.
%     counts  n x 1 labels of each example (all ones without multilabel).
%
%   A malformed file ends the call with its first fault, as "line N has a
%   label that is not a number"; faults of the same kind report their first
%   line, and the kinds are checked in this order: a zero byte, a first
%   token with a colon (without multilabel), a later token without one, a
%   label, a qid that is not an integer, a feature that is not
%   number:number, an index that is not a non-negative integer, an index
%   above 2^53 - 2, indices that do not increase along a line, index 0 in a
%   one-based file.
%
%   Messages: "Incorrect number of input arguments.", "Input text must be a
%   uint8 or char vector.", "Input zero_based must be 0, 1 or -1.", "Input
%   rows must be a non-negative integer.", "Input multilabel must be 0 or 1.",
%   "Input text must hold only ASCII characters." (char text the host cannot
%   give as bytes), "Not enough memory.", and the faults above.
%
%   Example:
%     [X, y] = kmparse(sprintf('1 1:0.5 3:2\n-1 2:1\n'));
%     full(X)    % [0.5 0; 0 1; 2 0]
%
%   See also kmread, kmwrite.

%!test
%! [X, y, q, c] = kmparse(uint8(sprintf('+1 qid:4 1:0.5 3:2 # c\n\n-1 2:1\n')));
%! assert(full(X), [0.5 0; 0 1; 2 0]);
%! assert([y q c], [1 4 1; -1 NaN 1]);
%!error <Input text must be a uint8 or char vector.> kmparse([1 2 3])
%!error <Input zero_based must be 0, 1 or -1.> kmparse('1 1:1', 2)
%!error <line 2 has a label that is not a number> kmparse(sprintf('1 1:1\nx 1:1'))
