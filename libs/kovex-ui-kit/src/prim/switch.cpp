// The switch.
