// Value colours.
