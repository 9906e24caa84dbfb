"""The Java gateway: the ERP tool steps' methods, and the setup value
CONNECT_ERP, which the gateway's natives set to "1" for their own session
(session-only; the stored value stays "0")."""

# The ERP tool steps of routes: they start the Java gateway for the step's
# EO and the route worker waits for its verdict (WkFl_TOP_ToVESK performs
# the step's mass change first).
METHODS = [
    ("WkFl_ExtrToVESK", 0, "The order's items to the ERP through the Java gateway"),
    ("WkFl_TOP_ToVESK", 0, "The mass change, then the order's items to the ERP"),
]
DICTIONARY = []

SETUP_VALUES = [
    ("CONNECT_ERP", "0"),
]

# The tool of the ERP tool step (WkFl_TOP_ToVESK is the mass change's).
TOOLS = [
    ("WkFl_ExtrToVESK", "Transfers the order's items to the ERP", []),
]
