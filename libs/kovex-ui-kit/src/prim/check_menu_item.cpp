// Check menu items.
