"""The ERP tool steps of a route (tools/erp_step.cpp): the extract of the
step's items to the ERP, and the mass change that transfers its affected
parents afterwards. The route worker runs them and waits for their verdict
file in GTWY_TEMP_PATH; WkFl_TOP_ToVESK's tool row comes with the mass
change (mbc.py)."""

METHODS = [
    ("WkFl_ExtrToVESK", 0, "Transfers the items of the workflow step to the ERP"),
    ("WkFl_TOP_ToVESK", 0, "Performs the mass change, then transfers to the ERP"),
]

# The step's options (its TOOL_OPTN): CONNECTIVITY (0 interface tables, 1
# on-line; default the setup value), PROJECTS (target ERP projects,
# blank-separated) and LEVELS (0: all).
TOOLS = [
    ("WkFl_ExtrToVESK", "Transfers the step's items and their structures to the ERP", []),
]
