// placeholder until the module definition lands
