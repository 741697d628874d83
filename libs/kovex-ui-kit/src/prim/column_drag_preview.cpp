// The column drag preview.
