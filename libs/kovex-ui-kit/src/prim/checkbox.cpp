// The checkbox.
