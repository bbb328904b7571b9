// Anchor for the shared test helpers.
