// Buttons drawn in a frame.
