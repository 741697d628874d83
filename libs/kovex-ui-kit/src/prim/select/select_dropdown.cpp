// The select's dropdown.
