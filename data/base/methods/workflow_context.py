"""The workflow context and the route tools the route worker runs on the
route itself: the context loaded into the workflow frame, context
parameters, method options kept in the client data, the area key check,
the branch to a labelled line and the exception step's hand-over to the
order's responsible user."""

METHODS = [
    ("WkFl_LoadCLD", 1, "Loads the context of the workflow step into the client data"),
    ("WkFl_LoadEoCtxt", 1, "Loads the order's context parameters into the workflow frame"),
    ("WkFl_SetCtxtPrm", 1, "Sets a context parameter of the order's thread"),
    ("LoadPrmtrToCld", 1, "Keeps the method's options in the client data"),
    ("ValidateArea", 1, "Checks that an area key names an area of this host"),
    ("WkFl_GotoLine", 1, "Moves the thread to a labelled line when the condition holds"),
    ("SetExcptnDstntn", 1, "Hands a user step to the order's responsible user"),
]

# The branch and the exception step are tools a route step may name.
TOOLS = [
    ("WkFl_GotoLine", "Jumps to a labelled line of the route", [("1", "COND"), ("2", "LABEL_ID")]),
    ("SetExcptnDstntn", "Hands a user step to the responsible user", [("1", "EO_ID"), ("2", "ROUTE_ID"), ("3", "STEP_ID")]),
]
