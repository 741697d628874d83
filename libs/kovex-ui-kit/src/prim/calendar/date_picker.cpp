// The date picker.
