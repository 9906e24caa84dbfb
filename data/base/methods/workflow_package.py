"""An engineering order's package (workflow/): the title of the lock type its
package lists show (0: the order locks the object, 1: it only takes it
along)."""

ATTR_TEXTS = {
    "LOCK_TYPE": "Lock type",
}
