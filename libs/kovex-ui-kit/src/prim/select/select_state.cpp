// The select's state.
