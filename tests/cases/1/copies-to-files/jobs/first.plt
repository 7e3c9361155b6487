an older job
