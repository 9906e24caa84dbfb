"""The Java gateway: the setup value CONNECT_ERP, which the gateway's
natives set to "1" for their own session (session-only; the stored value
stays "0")."""

METHODS = []
DICTIONARY = []

SETUP_VALUES = [
    ("CONNECT_ERP", "0"),
]
