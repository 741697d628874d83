// The scroll area.
