// Chart window tests follow.
