// The menu dismiss registry.
