// Chips, badges and pill buttons.
