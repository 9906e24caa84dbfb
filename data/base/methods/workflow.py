"""Route maps (workflow/): the key masks of the ids the map engine draws for
new lines, threads and the steps it makes itself, and the display names of
the begin, end, fork, join and event steps.

The masks of the template's lines (ROUTE_LINE) and of an engineering order's
copy (EO_ROUTE_LINE) have the same zero-padded patterns: when a template's
lines are copied into an order, the two next instruction ids are compared as
texts and the order's mask is moved ahead of the template's."""

# The ids of a line: (mask id suffix, key, key length, pattern, current key).
LINE_IDS = [
    ("INSTR", "INSTR_ID", 6, "??????", "000000"),
    ("THREAD", "THREAD_ID", 10, "T?????????", "T000000000"),
    ("STEP", "STEP_ID", 15, "S?????????", "S000000000"),
]

# (mask id, class, key, primary, key length, pattern, alphabet rule, current key)
MASKS = [("%s_%s" % (prefix, suffix), cls, key, 1, length, pattern, "0..9", current)
         for prefix, cls in (("RL", "ROUTE_LINE"), ("ERL", "EO_ROUTE_LINE"))
         for suffix, key, length, pattern, current in LINE_IDS]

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
