"""Route maps (workflow/): the key masks of the ids the map engine draws for
new lines, threads and the steps it makes itself, and the display names of
the begin, end, fork, join and event steps.

The masks of the template's lines (ROUTE_LINE) and of an engineering order's
copy (EO_ROUTE_LINE) have the same zero-padded patterns: when a template's
lines are copied into an order, the two next instruction ids are compared as
texts and the order's mask is moved ahead of the template's."""

# (mask id, class, key, primary, key length, pattern, alphabet rule, current key)
MASKS = [
    ("RL_INSTR", "ROUTE_LINE", "INSTR_ID", 1, 6, "??????", "0..9", "000000"),
    ("RL_THREAD", "ROUTE_LINE", "THREAD_ID", 1, 10, "T?????????", "0..9", "T000000000"),
    ("RL_STEP", "ROUTE_LINE", "STEP_ID", 1, 15, "S?????????", "0..9", "S000000000"),
    ("ERL_INSTR", "EO_ROUTE_LINE", "INSTR_ID", 1, 6, "??????", "0..9", "000000"),
    ("ERL_THREAD", "EO_ROUTE_LINE", "THREAD_ID", 1, 10, "T?????????", "0..9", "T000000000"),
    ("ERL_STEP", "EO_ROUTE_LINE", "STEP_ID", 1, 15, "S?????????", "0..9", "S000000000"),
]

DICTIONARY = [
    ("GenBegin", "BEGIN"),
    ("GenEnd", "END"),
    ("GenFork", "FORK"),
    ("GenJoin", "JOIN"),
    ("GenEvent", "EVENT"),
]

METHODS = []

# The run state of engineering orders shares the STATUS type with revisions:
# an order is suspended (4), rejected to an exception order (5) or finally
# rejected (6); its packets use 4 for a rejection to an exception order.
UDT_VALUES = [
    ("STATUS", [(4, "SUSP", "Suspended"), (5, "REJEXC", "Rejected to exception"),
                (6, "FINREJ", "Finally rejected")]),
]
