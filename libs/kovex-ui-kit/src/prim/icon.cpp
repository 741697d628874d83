// The kit's icons.
