// The colour picker's state.
