// The button drawn into elements.
