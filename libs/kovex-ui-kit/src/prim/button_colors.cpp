// The button's colours by variant and mode.
