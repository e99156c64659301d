// Keeps the game library non-empty before the first subsystem exists.
