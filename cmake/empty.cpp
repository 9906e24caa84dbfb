// Keeps the static library non-empty before any folder adds objects.
