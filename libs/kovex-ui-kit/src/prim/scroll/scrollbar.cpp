// The scrollbar.
